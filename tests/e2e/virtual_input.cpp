// A keyboard and a pointer for a Wayland compositor that has none (headless sway), as one client
// of the compositor's virtual input protocols, driven by lines on standard input:
//
//   key NAME...       strokes the keys with these keysym names, one after the other
//   click X Y W H     clicks the left button at X, Y of the W x H output layout
//
// It answers "ready" once both devices exist, "ok" when a line's events have reached the
// compositor, and "error: ..." for a line it cannot carry out.
//
// The keyboard's keymap is the system's default one, and each key is the physical key that types
// the keysym, with the modifiers locked that its level needs: keypad 7 is keycode 79 with Num Lock
// on, as a real keypad reports it, not a key made up for the keysym.

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>

namespace {
// Keycodes of the keymap are the kernel's plus 8; the protocol speaks the kernel's.
constexpr xkb_keycode_t kernelOffset = 8;
constexpr std::uint32_t leftButton = 0x110;
constexpr std::size_t maskCount = 8;

struct Globals {
    wl_seat* seat = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
    zwlr_virtual_pointer_manager_v1* pointers = nullptr;
};

void announce(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t /*version*/)
{
    auto* globals = static_cast<Globals*>(data);
    const std::string_view kind = interface;
    if (kind == wl_seat_interface.name && globals->seat == nullptr) {
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (kind == zwp_virtual_keyboard_manager_v1_interface.name) {
        globals->keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (kind == zwlr_virtual_pointer_manager_v1_interface.name) {
        globals->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
}

void withdraw(void* /*data*/, wl_registry* /*registry*/, std::uint32_t /*name*/) {}

const wl_registry_listener registryListener{.global = announce, .global_remove = withdraw};

std::uint32_t now()
{
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Where a keysym lies on the keyboard: its key and the modifiers that reach its level.
struct KeyPlace {
    xkb_keycode_t keycode;
    xkb_mod_mask_t modifiers;
};

class Keyboard {
public:
    Keyboard(zwp_virtual_keyboard_manager_v1* manager, wl_seat* seat)
        : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS), &xkb_context_unref)
        , keymap_(xkb_keymap_new_from_names(context_.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS),
                  &xkb_keymap_unref)
        , keyboard_(zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(manager, seat))
    {
        if (!keymap_) {
            return;
        }
        const std::unique_ptr<char, decltype(&std::free)> text(
            xkb_keymap_get_as_string(keymap_.get(), XKB_KEYMAP_FORMAT_TEXT_V1), &std::free);
        const std::size_t size = std::strlen(text.get()) + 1;
        const int file = memfd_create("keymap", MFD_CLOEXEC);
        if (file < 0 || write(file, text.get(), size) != static_cast<ssize_t>(size)) {
            return;
        }
        zwp_virtual_keyboard_v1_keymap(keyboard_, XKB_KEYMAP_FORMAT_TEXT_V1, file,
                                       static_cast<std::uint32_t>(size));
        close(file);
        numLock_ = xkb_keymap_mod_get_index(keymap_.get(), XKB_MOD_NAME_NUM);
        ready_ = true;
    }

    [[nodiscard]] bool ready() const { return ready_; }

    bool stroke(const std::string& name)
    {
        const std::optional<KeyPlace> place =
            find(xkb_keysym_from_name(name.c_str(), XKB_KEYSYM_NO_FLAGS));
        if (!place) {
            return false;
        }
        zwp_virtual_keyboard_v1_modifiers(keyboard_, 0, 0, place->modifiers, 0);
        for (const auto state : {WL_KEYBOARD_KEY_STATE_PRESSED, WL_KEYBOARD_KEY_STATE_RELEASED}) {
            zwp_virtual_keyboard_v1_key(keyboard_, now(), place->keycode - kernelOffset, state);
        }
        return true;
    }

private:
    // Of the modifier sets that reach a level: none where none is needed, else one with Num Lock
    // where there is one, as a keypad digit is typed (not Shift, which also reaches it).
    [[nodiscard]] xkb_mod_mask_t plainest(std::span<const xkb_mod_mask_t> masks) const
    {
        if (masks.empty() || std::ranges::find(masks, 0U) != masks.end()) {
            return 0;
        }
        if (numLock_ != XKB_MOD_INVALID) {
            const auto withNumLock = std::ranges::find_if(
                masks, [this](xkb_mod_mask_t mask) { return (mask & (1U << numLock_)) != 0; });
            if (withNumLock != masks.end()) {
                return *withNumLock;
            }
        }
        return masks.front();
    }

    // The first key that has the keysym at some level, with the plainest modifiers for it.
    [[nodiscard]] std::optional<KeyPlace> find(xkb_keysym_t wanted) const
    {
        if (wanted == XKB_KEY_NoSymbol) {
            return std::nullopt;
        }
        for (xkb_keycode_t key = xkb_keymap_min_keycode(keymap_.get());
             key <= xkb_keymap_max_keycode(keymap_.get()); ++key) {
            const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap_.get(), key, 0);
            for (xkb_level_index_t level = 0; level < levels; ++level) {
                const xkb_keysym_t* syms = nullptr;
                const int count =
                    xkb_keymap_key_get_syms_by_level(keymap_.get(), key, 0, level, &syms);
                if (count != 1 || *syms != wanted) {
                    continue;
                }
                std::array<xkb_mod_mask_t, maskCount> masks{};
                const std::size_t found = xkb_keymap_key_get_mods_for_level(
                    keymap_.get(), key, 0, level, masks.data(), masks.size());
                return KeyPlace{.keycode = key,
                                .modifiers = plainest(std::span(masks).first(found))};
            }
        }
        return std::nullopt;
    }

    std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context_;
    std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap_;
    zwp_virtual_keyboard_v1* keyboard_;
    xkb_mod_index_t numLock_ = XKB_MOD_INVALID;
    bool ready_ = false;
};

void click(zwlr_virtual_pointer_v1* pointer, std::istringstream& arguments)
{
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    arguments >> x >> y >> width >> height;
    zwlr_virtual_pointer_v1_motion_absolute(pointer, now(), x, y, width, height);
    zwlr_virtual_pointer_v1_frame(pointer);
    for (const auto state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
        zwlr_virtual_pointer_v1_button(pointer, now(), leftButton, state);
        zwlr_virtual_pointer_v1_frame(pointer);
    }
}
} // namespace

int main()
{
    wl_display* const display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::cout << "error: no Wayland display" << std::endl;
        return 1;
    }
    Globals globals;
    wl_registry_add_listener(wl_display_get_registry(display), &registryListener, &globals);
    wl_display_roundtrip(display);
    if (globals.seat == nullptr || globals.keyboards == nullptr || globals.pointers == nullptr) {
        std::cout << "error: the compositor offers no seat or no virtual keyboard and pointer"
                  << std::endl;
        return 1;
    }
    Keyboard keyboard(globals.keyboards, globals.seat);
    zwlr_virtual_pointer_v1* const pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(globals.pointers, globals.seat);
    if (!keyboard.ready() || wl_display_roundtrip(display) < 0) {
        std::cout << "error: the devices could not be made" << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string command;
        words >> command;
        bool done = true;
        if (command == "key") {
            for (std::string name; words >> name;) {
                done = keyboard.stroke(name) && done;
            }
        } else if (command == "click") {
            click(pointer, words);
        } else {
            done = false;
        }
        if (wl_display_roundtrip(display) < 0) {
            std::cout << "error: the compositor closed the connection" << std::endl;
            return 1;
        }
        std::cout << (done ? "ok" : "error: cannot carry out: " + line) << std::endl;
    }
    wl_display_disconnect(display);
    return 0;
}
