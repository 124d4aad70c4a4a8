// The nine counter tiles, one for each keypad digit, kept in keypad order: the order of the
// tiles on screen, of the key table and of the summary line.
#pragma once

#include "CounterTile.h"

#include <QObject>

#include <array>
#include <memory>

inline constexpr std::array<int, 9> keypadOrder{7, 8, 9, 4, 5, 6, 1, 2, 3};

class CounterBoard : public QObject {
    Q_OBJECT

public:
    explicit CounterBoard(QObject* parent = nullptr);

    // The tile of keypad digit `digit`, 1 to 9.
    [[nodiscard]] CounterTile& tile(int digit) const;

    // The tiles in keypad order.
    [[nodiscard]] const std::array<std::unique_ptr<CounterTile>, 9>& tiles() const
    {
        return tiles_;
    }

private:
    std::array<std::unique_ptr<CounterTile>, 9> tiles_;
};
