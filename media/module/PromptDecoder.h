// The sound of one voice prompt: the beginning of a WAV file, decoded to SoundFormat's samples at
// the file's own rate and channels, which the output converts for the sink.
//
// Only the first `fileBytes` of the file are read, so that a huge file costs no more than a
// prompt of that size, and what there is of a data chunk cut short plays. At most maxSeconds of
// the sound, and at most maxSampleBytes of samples, are kept. Linux decodes with libsndfile
// (PromptDecoder_sndfile.cpp), Windows with SDL (sdl/PromptDecoder_sdl.cpp); both read the
// encodings of WAV that the README names. Every failure throws std::runtime_error with the
// library's own text or the program's, and nothing is kept.
#pragma once

#include "SoundFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class PromptDecoder {
public:
    // Far longer than any prompt, which the next stroke cuts off anyway.
    static constexpr int maxSeconds = 60;
    static constexpr std::size_t maxSampleBytes = std::size_t{32} << 20;
    // Voice prompts are recorded at 8 kHz and above; the sound servers take up to 384 kHz.
    static constexpr int lowestRate = 4000;
    static constexpr int highestRate = 384000;

    struct Sound {
        SoundFormat format;
        std::vector<std::uint8_t> samples;
    };

    // `file` as NativeSystem::moduleFileName() gives it.
    [[nodiscard]] static Sound fromFile(const char* file, std::size_t fileBytes);
    // Throws what fromFile() would throw for a file whose first `fileBytes` are those of `file`,
    // without decoding its samples.
    static void check(const char* file, std::size_t fileBytes);
    // A whole file in memory.
    [[nodiscard]] static Sound fromBytes(std::span<const std::uint8_t> bytes);
};
