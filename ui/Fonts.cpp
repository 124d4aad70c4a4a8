#include "Fonts.h"

#include <QStringList>

namespace fonts {

namespace {
const QString cjkFallback = QStringLiteral("WenQuanYi Micro Hei");

QFont fontOf(const QStringList& families, int pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}
} // namespace

QFont sans(int pixelSize, QFont::Weight weight)
{
    return fontOf({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), cjkFallback},
                  pixelSize, weight);
}

QFont arial(int pixelSize)
{
    return fontOf({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), cjkFallback},
                  pixelSize, QFont::Normal);
}

} // namespace fonts
