#include "ServerOutputs.h"

#include "PipeWireOutput.h"
#include "PulseOutput.h"

#include <array>

namespace {
constexpr std::string_view pulseAudio = "pulseaudio";
constexpr std::string_view pipeWire = "pipewire";
// The pulse protocol first: its server holds what a prompt needs, so that a busy machine cannot
// break it; where PipeWire runs without its pulse server, its own interface.
constexpr std::array<std::string_view, 2> all{pulseAudio, pipeWire};
} // namespace

std::span<const std::string_view> ServerOutputs::drivers()
{
    return all;
}

std::unique_ptr<SoundOutput> ServerOutputs::open(std::string_view driver)
{
    if (driver == pulseAudio) {
        return PulseOutput::open();
    }
    if (driver == pipeWire) {
        return PipeWireOutput::open();
    }
    return nullptr;
}
