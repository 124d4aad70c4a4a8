#include "SingleLineValidator.h"

#include <algorithm>

namespace {
// The mandatory breaks of the Unicode line breaking rules: LF, VT, FF, CR, NEL and the line and
// paragraph separators. A CR LF pair is a single break.
bool isLineBreak(QChar character)
{
    switch (character.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}
} // namespace

SingleLineValidator::SingleLineValidator(QObject* parent)
    : QValidator(parent)
{
}

QValidator::State SingleLineValidator::validate(QString& text, int& cursor) const
{
    if (std::ranges::none_of(text, isLineBreak)) {
        return Acceptable;
    }
    QString singleLine;
    singleLine.reserve(text.size());
    int movedCursor = cursor;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar character = text.at(at);
        if (character == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n') {
            // The LF that follows stands for the pair.
            if (at < cursor) {
                --movedCursor;
            }
            continue;
        }
        singleLine.append(isLineBreak(character) ? QChar(u' ') : character);
    }
    text = singleLine;
    cursor = movedCursor;
    return Acceptable;
}
