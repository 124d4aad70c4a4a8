// The summary line: every tile's name and count, in keypad order, as one line of text.
#pragma once

#include "CounterBoard.h"

#include <QString>

#include <functional>

// "name=count" for each tile in keypad order, joined by ", ", with nothing after the last entry.
// `nameOf(digit)` gives the name of the tile of that digit, used verbatim.
[[nodiscard]] QString summaryLine(const CounterBoard& board,
                                  const std::function<QString(int digit)>& nameOf);
