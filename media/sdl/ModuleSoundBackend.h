// The sound library of the voice prompt player, as the sound module supplies it: prompts decoded
// by PromptSound (SDL2), played on the first output that opens. On Linux, where SDL_AUDIODRIVER is
// unset, that is a stream on the PulseAudio server (PulseAudio itself, or PipeWire's pulse
// server), then one on PipeWire's own interface, and with neither server none: prompts are silent.
// On Windows it is a device of SDL's drivers. Set, SDL_AUDIODRIVER names the one way to use, as SDL
// names its drivers ("pulseaudio", "pipewire", "alsa", "disk"...).
#pragma once

#include "SoundBackend.h"
#include "SoundOutput.h"

#include <memory>

class ModuleSoundBackend : public SoundBackend {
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
    [[nodiscard]] std::size_t queuedBytes() override;
    [[nodiscard]] bool isLost() override;
    void rest() override;
    void leaveThread() override;

private:
    std::unique_ptr<SoundOutput> output_;
};
