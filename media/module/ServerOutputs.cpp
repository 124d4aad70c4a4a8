#include "ModuleOutputs.h"

#include "PulseOutput.h"

#include <array>
#include <filesystem>

#include <dlfcn.h>

namespace {

// PipeWire's own interface is a library of its own beside this module (QUORVIK_PIPEWIRE_LIBRARY),
// loaded the first time a session has no pulse server: a desktop on PulseAudio or on PipeWire's
// pulse server never maps libpipewire. It stays loaded: libpipewire keeps its initialisation for
// the life of the process.
std::unique_ptr<SoundOutput> openPipeWire()
{
    using Open = SoundOutput* (*)();
    static const Open open = [] {
        Dl_info self{};
        if (dladdr(reinterpret_cast<void*>(&openPipeWire), &self) == 0 ||
            self.dli_fname == nullptr) {
            return Open{};
        }
        const std::filesystem::path library =
            std::filesystem::path(self.dli_fname).parent_path() / QUORVIK_PIPEWIRE_LIBRARY;
        void* loaded = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): a loaded library's symbol.
        return loaded == nullptr
                   ? Open{}
                   : reinterpret_cast<Open>(dlsym(loaded, "quorvik_open_pipewire_output"));
    }();
    return std::unique_ptr<SoundOutput>(open == nullptr ? nullptr : open());
}

// The pulse protocol first: its server holds what a prompt needs, so that a busy machine cannot
// break it; where PipeWire runs without its pulse server, its own interface.
constexpr std::array<ModuleOutput, 2> outputs{{
    {"pulseaudio", &PulseOutput::open},
    {"pipewire", &openPipeWire},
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
