// The sound of one voice prompt: the beginning of a WAV file, decoded and converted to the output
// format.
//
// Only the first `fileBytes` of the file are read, so that a huge file costs no more than a
// prompt of that size; SDL_LoadWAV_RW then decodes whatever SDL reads (PCM of 8 to 32 bits, float,
// ADPCM, A-law, mu-law; any rate, up to 8 channels) and plays what there is of a data chunk cut
// short. At most `maxSeconds` of it are converted by SDL_ConvertAudio to the target's rate, sample
// format and channels, and kept as plain bytes, ready to queue on the device. Every failure throws
// std::runtime_error with SDL's own text, and nothing is kept.
#pragma once

#include <SDL_audio.h>
#include <SDL_rwops.h>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class PromptSound {
public:
    // Far longer than any prompt, which the next stroke cuts off anyway.
    static constexpr int maxSeconds = 60;

    // `file` as SDL_RWFromFile takes it.
    [[nodiscard]] static PromptSound fromFile(const char* file, const SDL_AudioSpec& target,
                                              std::size_t fileBytes);
    // Throws what fromFile() would throw for a file whose first `fileBytes` are those of `file`,
    // without converting anything.
    static void check(const char* file, const SDL_AudioSpec& target, std::size_t fileBytes);
    // Reads `source` from its current position; the caller keeps and closes it.
    [[nodiscard]] static PromptSound decode(SDL_RWops& source, const SDL_AudioSpec& target);

    [[nodiscard]] std::span<const std::uint8_t> samples() const { return samples_; }
    [[nodiscard]] std::vector<std::uint8_t> takeSamples() && { return std::move(samples_); }

private:
    explicit PromptSound(std::vector<std::uint8_t> samples)
        : samples_(std::move(samples))
    {
    }

    std::vector<std::uint8_t> samples_;
};
