/*
 * Turns a key event into a virtual-key code from the first source that answers: the native key,
 * the keypad table if the keypad flag is set, then the general table. In both tables 0 means no
 * code, so the keypad table can pass a key on.
 */
#include "VirtualKeyCode.h"

#include "NativeKeyCode.h"

#include <QKeyEvent>

namespace {
constexpr VirtualKey keypadZero = 0x60;
constexpr VirtualKey digitZero = 0x30;
constexpr VirtualKey letterA = 0x41;

VirtualKey keypadKeyCode(int key)
{
    // Qt numbers its digit keys consecutively, so the offset carries over: 7 gives 0x67 here and
    // 0x37 in keyCode.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return keypadZero + (key - Qt::Key_0);
    }
    switch (key) {
    case Qt::Key_Asterisk:
        return 0x6A;
    case Qt::Key_Plus:
        return 0x6B;
    case Qt::Key_Minus:
        return 0x6D;
    // The keypad's decimal key types a comma in some layouts.
    case Qt::Key_Period:
    case Qt::Key_Comma:
        return 0x6E;
    case Qt::Key_Slash:
        return 0x6F;
    default:
        return 0;
    }
}

VirtualKey keyCode(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return digitZero + (key - Qt::Key_0);
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return letterA + (key - Qt::Key_A);
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Clear:
        return 0x0C;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return 0x25;
    case Qt::Key_Up:
        return 0x26;
    case Qt::Key_Right:
        return 0x27;
    case Qt::Key_Down:
        return 0x28;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    default:
        return 0;
    }
}
} // namespace

VirtualKey virtualKeyCode(const QKeyEvent& event)
{
    if (const std::optional<VirtualKey> native = nativeKeyCode(event.nativeVirtualKey())) {
        return *native;
    }
    // Not every platform sets the keypad flag (Wayland does not): it is trusted only where the
    // platform names no physical key.
    const int key = event.key();
    if (event.modifiers().testFlag(Qt::KeypadModifier)) {
        // Enter, or End with Num Lock off, gets 0 here and must fall through to keyCode for 0x0D
        // or 0x23.
        if (const VirtualKey code = keypadKeyCode(key); code != 0) {
            return code;
        }
    }
    return keyCode(key);
}
