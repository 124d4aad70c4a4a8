// The sound servers' own outputs that the system has: on Linux the PulseAudio server (PulseAudio
// itself or PipeWire's pulse server), then PipeWire; on Windows none, where SDL's devices play. One
// source file per system (ServerOutputs_linux.cpp, ServerOutputs_windows.cpp), chosen by the build.
#pragma once

#include "SoundOutput.h"

#include <memory>
#include <span>
#include <string_view>

class ServerOutputs {
public:
    // The servers' drivers in the order they are tried, named as SDL names its drivers.
    [[nodiscard]] static std::span<const std::string_view> drivers();
    // An output through `driver`, one of drivers(); nullptr when its server does not answer.
    [[nodiscard]] static std::unique_ptr<SoundOutput> open(std::string_view driver);
};
