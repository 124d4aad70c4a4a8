// The sound of one voice prompt: a WAV file read whole and converted to the output format.
//
// SDL_LoadWAV_RW decodes whatever SDL reads (PCM of 8 to 32 bits, float, ADPCM, A-law, mu-law;
// any rate, up to 8 channels), then SDL_ConvertAudio converts the frames to the target's rate,
// sample format and channels. The result is kept as plain bytes, ready to queue on the device.
// Every failure throws VoicePromptError with SDL's own text, and nothing is kept.
#pragma once

#include <QString>
#include <SDL_audio.h>
#include <SDL_rwops.h>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class PromptSound {
public:
    [[nodiscard]] static PromptSound fromFile(const QString& path, const SDL_AudioSpec& target);
    // Reads `source` from its current position; the caller keeps and closes it.
    [[nodiscard]] static PromptSound decode(SDL_RWops& source, const SDL_AudioSpec& target);

    [[nodiscard]] std::span<const std::uint8_t> samples() const { return samples_; }

private:
    explicit PromptSound(std::vector<std::uint8_t> samples)
        : samples_(std::move(samples))
    {
    }

    std::vector<std::uint8_t> samples_;
};
