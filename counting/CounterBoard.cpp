/*
 * Creates one tile per keypad digit, in keypad order, and finds a tile by searching for its digit.
 */
#include "CounterBoard.h"

#include <algorithm>
#include <cassert>

CounterBoard::CounterBoard(QObject* parent)
    : QObject(parent)
{
    std::ranges::transform(keypadOrder, tiles_.begin(),
                           [](int digit) { return std::make_unique<CounterTile>(digit); });
}

CounterTile& CounterBoard::tile(int digit) const
{
    const auto* found = std::ranges::find(tiles_, digit, &CounterTile::digit);
    // No tile exists for a digit outside 1 to 9.
    assert(found != tiles_.end());
    return **found;
}
