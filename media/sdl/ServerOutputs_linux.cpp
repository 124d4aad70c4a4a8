#include "ServerOutputs.h"

#include "PipeWireOutput.h"
#include "PulseOutput.h"

#include <algorithm>
#include <array>

namespace {

struct Server {
    std::string_view driver;
    std::unique_ptr<SoundOutput> (*open)();
};

// The pulse protocol first: its server holds what a prompt needs, so that a busy machine cannot
// break it; where PipeWire runs without its pulse server, its own interface.
constexpr std::array<Server, 2> servers{{
    {"pulseaudio", &PulseOutput::open},
    {"pipewire", &PipeWireOutput::open},
}};
constexpr auto drivers = [] {
    std::array<std::string_view, servers.size()> names;
    std::ranges::transform(servers, names.begin(), &Server::driver);
    return names;
}();

} // namespace

std::span<const std::string_view> ServerOutputs::drivers()
{
    return ::drivers;
}

std::unique_ptr<SoundOutput> ServerOutputs::open(std::string_view driver)
{
    const auto* server = std::ranges::find(servers, driver, &Server::driver);
    return server == servers.end() ? nullptr : server->open();
}
