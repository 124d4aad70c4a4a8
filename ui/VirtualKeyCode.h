// Translates the toolkit's key events into the virtual-key codes that the key table speaks, from
// what names the physical key: the platform's own key name where it gives one (NativeKeyCode.h),
// otherwise the toolkit's key and its keypad flag. The keypad's digits with Num Lock on are the
// only keys with the keypad's digit codes; the main keyboard's digits, and the keypad with Num
// Lock off, have codes of their own.
#pragma once

#include "KeypadCapture.h"

class QKeyEvent;

// The virtual-key code of the key, or 0 for a key that has none here.
[[nodiscard]] VirtualKey virtualKeyCode(const QKeyEvent& event);
