// Translates the toolkit's key events into the virtual-key codes that the key table speaks.
#pragma once

#include "KeypadCapture.h"

class QKeyEvent;

// The virtual-key code of the key, or 0 for a key that has none here.
[[nodiscard]] VirtualKey virtualKeyCode(const QKeyEvent& event);
