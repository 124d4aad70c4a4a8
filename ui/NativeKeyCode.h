// The platform's own name of a physical key, read as a virtual-key code. Each platform has a file
// of its own, chosen by the build: on X11 and Wayland the name is an XKB keysym, on Windows it is
// the virtual key itself.
//
// virtualKeyCode() asks here first; only where the platform names no key does it fall back on the
// toolkit's key and keypad flag.
#pragma once

#include "KeypadCapture.h"

#include <QtGlobal>

#include <optional>

// The virtual-key code of the key that the platform names `nativeKey` (QKeyEvent's native virtual
// key), 0 for a key that has none here; nothing when the platform named no key (0), as in events
// made up by the toolkit.
[[nodiscard]] std::optional<VirtualKey> nativeKeyCode(quint32 nativeKey);
