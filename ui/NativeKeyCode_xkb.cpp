#include "NativeKeyCode.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
constexpr quint32 keypadZeroSym = 0xffb0;
constexpr quint32 keypadNineSym = 0xffb9;
constexpr VirtualKey keypadZero = 0x60;

// The keypad's keysyms besides its digits: its operators, and its keys with Num Lock off, which
// stand for the navigation keys and report their codes; then the navigation keys themselves.
constexpr std::array<std::pair<quint32, VirtualKey>, 30> keysymCodes{{
    {0xffaa, 0x6A}, // KP_Multiply
    {0xffab, 0x6B}, // KP_Add
    {0xffac, 0x6C}, // KP_Separator
    {0xffad, 0x6D}, // KP_Subtract
    {0xffae, 0x6E}, // KP_Decimal
    {0xffaf, 0x6F}, // KP_Divide
    {0xff8d, 0x0D}, // KP_Enter
    {0xff95, 0x24}, // KP_Home
    {0xff96, 0x25}, // KP_Left
    {0xff97, 0x26}, // KP_Up
    {0xff98, 0x27}, // KP_Right
    {0xff99, 0x28}, // KP_Down
    {0xff9a, 0x21}, // KP_Prior
    {0xff9b, 0x22}, // KP_Next
    {0xff9c, 0x23}, // KP_End
    {0xff9d, 0x0C}, // KP_Begin
    {0xff9e, 0x2D}, // KP_Insert
    {0xff9f, 0x2E}, // KP_Delete
    {0xff0d, 0x0D}, // Return
    {0xff0b, 0x0C}, // Clear
    {0xff50, 0x24}, // Home
    {0xff51, 0x25}, // Left
    {0xff52, 0x26}, // Up
    {0xff53, 0x27}, // Right
    {0xff54, 0x28}, // Down
    {0xff55, 0x21}, // Prior
    {0xff56, 0x22}, // Next
    {0xff57, 0x23}, // End
    {0xff63, 0x2D}, // Insert
    {0xffff, 0x2E}, // Delete
}};
} // namespace

std::optional<VirtualKey> nativeKeyCode(quint32 nativeKey)
{
    if (nativeKey == 0) {
        return std::nullopt;
    }
    if (nativeKey >= keypadZeroSym && nativeKey <= keypadNineSym) {
        return static_cast<VirtualKey>(keypadZero + (nativeKey - keypadZeroSym));
    }
    // The main keyboard's digits and letters: their keysyms are their Latin-1 characters, and
    // their codes those of the digits and of the capital letters.
    if ((nativeKey >= '0' && nativeKey <= '9') || (nativeKey >= 'A' && nativeKey <= 'Z')) {
        return static_cast<VirtualKey>(nativeKey);
    }
    if (nativeKey >= 'a' && nativeKey <= 'z') {
        return static_cast<VirtualKey>(nativeKey - 'a' + 'A');
    }
    const auto* const found =
        std::ranges::find(keysymCodes, nativeKey, &std::pair<quint32, VirtualKey>::first);
    return found == keysymCodes.end() ? VirtualKey{0} : found->second;
}
