// The outputs that one sound module plays prompts on, in the order they are tried. One source
// file per module, chosen by the build: on Linux the sound servers' own interfaces
// (ServerOutputs.cpp) and SDL's devices (SdlOutputs.cpp) are modules of their own, so that a
// desktop's program never loads SDL; on Windows SDL's devices are the one module.
#pragma once

#include "SoundOutput.h"

#include <memory>
#include <span>
#include <string_view>

struct ModuleOutput {
    // As SDL_AUDIODRIVER names it; empty for SDL's devices, on the driver that SDL picks or that
    // SDL_AUDIODRIVER names.
    std::string_view driver;
    // nullptr when the output does not open now.
    std::unique_ptr<SoundOutput> (*open)();
};

[[nodiscard]] std::span<const ModuleOutput> moduleOutputs();

// Lets go of what the outputs' libraries keep for the calling thread, which is about to end.
void leaveOutputThread();
