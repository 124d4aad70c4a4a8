// The sound the start-up and memory benchmarks run their programs beside, named by their last
// argument:
//
//   pulseaudio  a PulseAudio server of their own with a null sink (tests/support's SoundServer),
//               as a desktop has one; the program plays its prompts there
//   none        no sound server at all: the program finds none, as on a machine without one
//
// Either way the programs look for sound as on a desktop (SDL_AUDIODRIVER is unset). The goal is
// the ratio to the bare window that each figure must keep to.
#pragma once

#include "SoundServer.h"

#include <memory>
#include <string>

class SoundSetting {
public:
    // Starts the server that `name` asks for; throws where it cannot.
    explicit SoundSetting(const std::string& name);

    // How the table's rows name the setting, after the desktop: "Xvfb, PulseAudio running".
    [[nodiscard]] std::string desktop(const std::string& display) const;
    [[nodiscard]] double goal() const;

private:
    std::unique_ptr<SoundServer> server_;
};
