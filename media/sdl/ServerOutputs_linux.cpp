#include "ServerOutputs.h"

#include "SoundOutputModule.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <filesystem>

namespace {

struct Server {
    std::string_view driver;
    const char* module;
};

// The pulse protocol first: its server holds what a prompt needs, so that a busy machine cannot
// break it; where PipeWire runs without its pulse server, its own interface.
constexpr std::array<Server, 2> servers{{
    {"pulseaudio", QUORVIK_PULSE_MODULE},
    {"pipewire", QUORVIK_PIPEWIRE_MODULE},
}};
constexpr auto drivers = [] {
    std::array<std::string_view, servers.size()> names;
    std::ranges::transform(servers, names.begin(), &Server::driver);
    return names;
}();

// The folder that this module was loaded from, which holds the outputs' modules too.
std::filesystem::path ownFolder()
{
    static const int anchor = 0;
    Dl_info info{};
    if (dladdr(&anchor, &info) == 0 || info.dli_fname == nullptr) {
        return {};
    }
    return std::filesystem::path(info.dli_fname).parent_path();
}

// An output made by the module `file` of ownFolder(). The module stays loaded for the life of the
// program, which may outlive the output; loading it again only finds it loaded.
std::unique_ptr<SoundOutput> openThrough(const char* file)
{
    void* module = dlopen((ownFolder() / file).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        return nullptr;
    }
    void* symbol = dlsym(module, openSoundOutputSymbol);
    if (symbol == nullptr) {
        return nullptr;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): a symbol of a loaded library.
    const auto open = reinterpret_cast<decltype(&quorvik_open_sound_output)>(symbol);
    return std::unique_ptr<SoundOutput>(open());
}

} // namespace

std::span<const std::string_view> ServerOutputs::drivers()
{
    return ::drivers;
}

std::unique_ptr<SoundOutput> ServerOutputs::open(std::string_view driver)
{
    const auto* server = std::ranges::find(servers, driver, &Server::driver);
    return server == servers.end() ? nullptr : openThrough(server->module);
}
