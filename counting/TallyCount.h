// The count of one tile: a 32-bit signed value that wraps at both limits, and its decimal text.
#pragma once

#include <QString>

#include <cstdint>

class TallyCount {
public:
    constexpr TallyCount() = default;
    constexpr explicit TallyCount(std::int32_t value)
        : value_(value)
    {
    }

    [[nodiscard]] constexpr std::int32_t value() const { return value_; }

    // Two's complement steps, done on unsigned values so that the wrap is defined behaviour.
    [[nodiscard]] constexpr TallyCount incremented() const { return stepped(1U); }
    [[nodiscard]] constexpr TallyCount decremented() const { return stepped(~0U); }

    [[nodiscard]] QString text() const;

    friend constexpr bool operator==(TallyCount, TallyCount) = default;

private:
    [[nodiscard]] constexpr TallyCount stepped(std::uint32_t delta) const
    {
        return TallyCount(static_cast<std::int32_t>(static_cast<std::uint32_t>(value_) + delta));
    }

    std::int32_t value_ = 0;
};
