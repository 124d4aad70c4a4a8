// The sound library of the voice prompt player on SDL2: prompts decoded by PromptSound, played on
// an AudioOutput that exists while the device is open.
#pragma once

#include "AudioOutput.h"
#include "SoundBackend.h"

#include <optional>

class SdlSoundBackend : public SoundBackend {
public:
    // A prompt plays from its first 16 MiB: a minute and a half of CD sound, and a bound on what a
    // huge file costs. Its header must lie in the first 256 KiB, which check() reads.
    static constexpr std::size_t fileBytes = std::size_t{16} << 20;
    static constexpr std::size_t checkedBytes = std::size_t{256} << 10;

    [[nodiscard]] std::string check(const std::string& file) override;
    [[nodiscard]] Sound decode(const std::string& file) override;
    [[nodiscard]] std::size_t bytesOf(double seconds) const override;

    [[nodiscard]] bool open() override;
    void close() override;
    void play(std::span<const std::uint8_t> samples) override;
    void stop() override;
    [[nodiscard]] std::size_t queuedBytes() const override;
    [[nodiscard]] bool isLost() const override;
    void leaveThread() override;

private:
    std::optional<AudioOutput> output_;
};
