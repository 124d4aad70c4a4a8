#include "DesktopKeys.h"

#include <array>
#include <cstddef>

namespace {
// VK_NUMPAD0; VK_NUMPAD1 to VK_NUMPAD9 follow it.
constexpr quint32 numpadZero = 0x60;
} // namespace

DesktopKey keypadDigit(int digit)
{
    // The scan codes of the keypad's digits 1 to 9 on a PC keyboard.
    constexpr std::array<quint32, 9> scanCodes{0x4f, 0x50, 0x51, 0x4b, 0x4c,
                                               0x4d, 0x47, 0x48, 0x49};
    return {.key = static_cast<Qt::Key>(Qt::Key_0 + digit),
            .modifiers = Qt::KeypadModifier,
            .nativeScanCode = scanCodes.at(static_cast<std::size_t>(digit - 1)),
            .nativeVirtualKey = numpadZero + static_cast<quint32>(digit),
            .text = QString::number(digit)};
}

QList<CountedKey> desktopKeys()
{
    // With Num Lock off the keypad's keys are the navigation keys (VK_HOME, VK_CLEAR, VK_END,
    // VK_DOWN) on the keypad's scan codes; the main keyboard's digits are VK 0x30 to 0x39.
    constexpr auto keypad = Qt::KeypadModifier;
    constexpr auto none = Qt::NoModifier;
    return {
        {"keypad 7", {Qt::Key_7, keypad, 0x47, 0x67, QStringLiteral("7")}, 7},
        {"keypad 1", {Qt::Key_1, keypad, 0x4f, 0x61, QStringLiteral("1")}, 1},
        {"keypad 9", {Qt::Key_9, keypad, 0x49, 0x69, QStringLiteral("9")}, 9},
        {"Ctrl+keypad 9", {Qt::Key_9, keypad | Qt::ControlModifier, 0x49, 0x69, {}}, 9},
        {"keypad 5, no keypad flag", {Qt::Key_5, none, 0x4c, 0x65, QStringLiteral("5")}, 5},
        {"digit row 7", {Qt::Key_7, none, 0x08, 0x37, QStringLiteral("7")}, 0},
        {"digit row 1", {Qt::Key_1, none, 0x02, 0x31, QStringLiteral("1")}, 0},
        {"digit row 9", {Qt::Key_9, none, 0x0a, 0x39, QStringLiteral("9")}, 0},
        {"keypad 7, Num Lock off", {Qt::Key_Home, keypad, 0x47, 0x24, {}}, 0},
        {"keypad 5, Num Lock off", {Qt::Key_Clear, keypad, 0x4c, 0x0c, {}}, 0},
        {"keypad 1, Num Lock off", {Qt::Key_End, keypad, 0x4f, 0x23, {}}, 0},
        {"keypad 2, Num Lock off", {Qt::Key_Down, keypad, 0x50, 0x28, {}}, 0},
        {"keypad 0", {Qt::Key_0, keypad, 0x52, 0x60, QStringLiteral("0")}, 0},
    };
}
