/*
 * Builds the line from the counts as they stand at the call.
 */
#include "Summary.h"

QString summaryLine(const CounterBoard& board, const std::function<QString(int digit)>& nameOf)
{
    QString line;
    // Empty for the first tile, so no comma leads.
    QStringView separator;
    for (const auto& tile : board.tiles()) {
        line += separator;
        line += nameOf(tile->digit());
        line += u'=';
        line += tile->countText();
        separator = u", ";
    }
    return line;
}
