#include "ModuleOutputs.h"

#include "PipeWireOutput.h"
#include "PulseOutput.h"

#include <array>

namespace {

// The pulse protocol first: its server holds what a prompt needs, so that a busy machine cannot
// break it; where PipeWire runs without its pulse server, its own interface.
constexpr std::array<ModuleOutput, 2> outputs{{
    {"pulseaudio", &PulseOutput::open},
    {"pipewire", &PipeWireOutput::open},
}};

} // namespace

std::span<const ModuleOutput> moduleOutputs()
{
    return outputs;
}

void leaveOutputThread()
{
    // libpulse and libpipewire keep nothing for the threads that call them.
}
