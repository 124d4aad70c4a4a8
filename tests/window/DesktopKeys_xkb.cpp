#include "DesktopKeys.h"

#include <array>
#include <cstddef>

DesktopKey keypadDigit(int digit)
{
    // The keycodes of the keypad's digits 1 to 9 on a PC keyboard, and KP_1 to KP_9's keysyms.
    constexpr std::array<quint32, 9> keycodes{87, 88, 89, 83, 84, 85, 79, 80, 81};
    constexpr quint32 keypadZeroSym = 0xffb0;
    return {.key = static_cast<Qt::Key>(Qt::Key_0 + digit),
            .modifiers = Qt::KeypadModifier,
            .nativeScanCode = keycodes.at(static_cast<std::size_t>(digit - 1)),
            .nativeVirtualKey = keypadZeroSym + static_cast<quint32>(digit),
            .text = QString::number(digit)};
}

QList<CountedKey> desktopKeys()
{
    // X11 marks the keypad's keys with the keypad flag, Wayland does not; both name the keysym.
    // Keycodes are those of a PC keyboard: 79 to 81, 83 to 85 and 87 to 89 the keypad's digits,
    // 10 to 18 the main keyboard's, 90 keypad 0.
    constexpr auto keypad = Qt::KeypadModifier;
    constexpr auto none = Qt::NoModifier;
    return {
        {"X11 keypad 7", {Qt::Key_7, keypad, 79, 0xffb7, QStringLiteral("7")}, 7},
        {"X11 Ctrl+keypad 9", {Qt::Key_9, keypad | Qt::ControlModifier, 81, 0xffb9, {}}, 9},
        {"Wayland keypad 7", {Qt::Key_7, none, 79, 0xffb7, QStringLiteral("7")}, 7},
        {"Wayland keypad 1", {Qt::Key_1, none, 87, 0xffb1, QStringLiteral("1")}, 1},
        {"X11 digit row 7", {Qt::Key_7, none, 16, 0x37, QStringLiteral("7")}, 0},
        {"Wayland digit row 1", {Qt::Key_1, none, 10, 0x31, QStringLiteral("1")}, 0},
        {"X11 keypad 7, Num Lock off", {Qt::Key_Home, keypad, 79, 0xff95, {}}, 0},
        {"X11 keypad 5, Num Lock off", {Qt::Key_Clear, keypad, 84, 0xff9d, {}}, 0},
        {"Wayland keypad 1, Num Lock off", {Qt::Key_End, none, 87, 0xff9c, {}}, 0},
        {"Wayland keypad 2, Num Lock off", {Qt::Key_Down, none, 88, 0xff99, {}}, 0},
        {"X11 keypad 0", {Qt::Key_0, keypad, 90, 0xffb0, QStringLiteral("0")}, 0},
    };
}
