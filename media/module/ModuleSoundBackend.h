// The sound library of the voice prompt player, as a sound module supplies it: prompts decoded by
// PromptDecoder, played on the first of the module's outputs (ModuleOutputs.h) that opens. Unset,
// SDL_AUDIODRIVER leaves the choice to the module; set, it names the one way to use, as SDL names
// its drivers ("pulseaudio", "pipewire", "alsa", "disk"...): the output of that name, or SDL's
// devices for SDL's other drivers. A module that has neither serves nobody, and the player loads
// the next: on Linux, where the servers' module comes first, its desktops' prompts never load SDL,
// and without a server they are silent.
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

    // Whether this module serves the sound that SDL_AUDIODRIVER names.
    [[nodiscard]] static bool servesChosenDriver();

    [[nodiscard]] std::string check(const std::string& file) override;
    [[nodiscard]] Sound decode(const std::string& file) override;

    [[nodiscard]] bool open() override;
    void close() override;
    void play(const Sound& sound) override;
    void stop() override;
    [[nodiscard]] std::size_t queuedBytes() override;
    [[nodiscard]] bool isLost() override;
    void rest() override;
    void leaveThread() override;

private:
    std::unique_ptr<SoundOutput> output_;
};
