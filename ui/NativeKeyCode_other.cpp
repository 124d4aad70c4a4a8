#include "NativeKeyCode.h"

// Where the platform's key names are neither keysyms nor Windows virtual keys, none is read: the
// toolkit's own keypad flag tells the keypad apart there.
std::optional<VirtualKey> nativeKeyCode(quint32 /*nativeKey*/)
{
    return std::nullopt;
}
