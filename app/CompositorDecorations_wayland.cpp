#include "CompositorDecorations.h"

#include <wayland-client-core.h>
#include <wayland-client-protocol.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <dlfcn.h>

namespace compositorDecorations {

namespace {
constexpr const char* disableVariable = "QT_WAYLAND_DISABLE_WINDOWDECORATION";
constexpr std::string_view decorationManager = "zxdg_decoration_manager_v1";

// Whether the toolkit may start on Wayland: named, or left to it on a Wayland session.
bool toolkitMayUseWayland()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') {
        return std::string_view(platform).find("wayland") != std::string_view::npos;
    }
    return std::getenv("WAYLAND_DISPLAY") != nullptr;
}

// A symbol of Wayland's client library, or null.
template <typename Symbol> Symbol* symbolOf(void* library, const char* name)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): a symbol of a loaded library.
    return library == nullptr ? nullptr : reinterpret_cast<Symbol*>(dlsym(library, name));
}

// Wayland's client library, taken at run time: the program needs it at load time nowhere, and on a
// Wayland desktop the toolkit's platform plugin loads it anyway, so it stays loaded.
struct WaylandClient {
    void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
    decltype(&wl_display_connect) connect =
        symbolOf<decltype(wl_display_connect)>(library, "wl_display_connect");
    decltype(&wl_display_roundtrip) roundtrip =
        symbolOf<decltype(wl_display_roundtrip)>(library, "wl_display_roundtrip");
    decltype(&wl_display_disconnect) disconnect =
        symbolOf<decltype(wl_display_disconnect)>(library, "wl_display_disconnect");
    decltype(&wl_proxy_marshal_flags) marshalFlags =
        symbolOf<decltype(wl_proxy_marshal_flags)>(library, "wl_proxy_marshal_flags");
    decltype(&wl_proxy_add_listener) addListener =
        symbolOf<decltype(wl_proxy_add_listener)>(library, "wl_proxy_add_listener");
    decltype(&wl_proxy_destroy) destroy =
        symbolOf<decltype(wl_proxy_destroy)>(library, "wl_proxy_destroy");
    decltype(&wl_proxy_get_version) version =
        symbolOf<decltype(wl_proxy_get_version)>(library, "wl_proxy_get_version");
    const wl_interface* registryInterface =
        symbolOf<const wl_interface>(library, "wl_registry_interface");

    [[nodiscard]] bool loaded() const
    {
        return connect != nullptr && roundtrip != nullptr && disconnect != nullptr &&
               marshalFlags != nullptr && addListener != nullptr && destroy != nullptr &&
               version != nullptr && registryInterface != nullptr;
    }
};

void noteGlobal(void* offered, wl_registry* /*registry*/, std::uint32_t /*name*/,
                const char* interface, std::uint32_t /*version*/)
{
    if (interface == decorationManager) {
        *static_cast<bool*>(offered) = true;
    }
}

void ignoreRemovedGlobal(void* /*offered*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

const wl_registry_listener registryListener{noteGlobal, ignoreRemovedGlobal};

// Whether the compositor lists the decoration manager among its globals, asked on a connection of
// its own: one round trip, before the toolkit connects.
bool compositorOffersDecorations()
{
    const WaylandClient client;
    if (!client.loaded()) {
        return false;
    }
    wl_display* display = client.connect(nullptr);
    if (display == nullptr) {
        return false;
    }
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the display is a proxy too.
    auto* displayProxy = reinterpret_cast<wl_proxy*>(display);
    // What wl_display_get_registry() does, through the library taken at run time.
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the library's marshalling takes varargs.
    wl_proxy* registry =
        client.marshalFlags(displayProxy, WL_DISPLAY_GET_REGISTRY, client.registryInterface,
                            client.version(displayProxy), 0, nullptr);
    bool offered = false;
    if (registry != nullptr) {
        // What wl_registry_add_listener() does: the listener is read, never written.
        // NOLINTBEGIN(cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-type-const-cast)
        auto* listener =
            reinterpret_cast<void (**)()>(const_cast<wl_registry_listener*>(&registryListener));
        // NOLINTEND(cppcoreguidelines-pro-type-reinterpret-cast,cppcoreguidelines-pro-type-const-cast)
        client.addListener(registry, listener, &offered);
        client.roundtrip(display);
        client.destroy(registry);
    }
    client.disconnect(display);
    return offered;
}
} // namespace

void leaveToTheCompositor()
{
    if (std::getenv(disableVariable) != nullptr || !toolkitMayUseWayland()) {
        return;
    }
    if (compositorOffersDecorations()) {
        setenv(disableVariable, "1", 0);
    }
}

} // namespace compositorDecorations
