#include "ModuleOutputs.h"

#include "SdlOutput.h"

#include <SDL_thread.h>

#include <array>

namespace {

constexpr std::array<ModuleOutput, 1> outputs{{{"", &SdlOutput::open}}};

} // namespace

std::span<const ModuleOutput> moduleOutputs()
{
    return outputs;
}

void leaveOutputThread()
{
    // SDL frees a thread's error text and other thread-local data by itself only for the threads
    // that it started.
    SDL_TLSCleanup();
}
