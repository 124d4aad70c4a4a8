#include "NativeKeyCode.h"

namespace {
// Virtual keys are single bytes; anything wider is not one.
constexpr quint32 lastVirtualKey = 0xFF;
} // namespace

std::optional<VirtualKey> nativeKeyCode(quint32 nativeKey)
{
    if (nativeKey == 0) {
        return std::nullopt;
    }
    return nativeKey <= lastVirtualKey ? static_cast<VirtualKey>(nativeKey) : VirtualKey{0};
}
