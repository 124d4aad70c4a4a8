#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace fonts {

namespace {
// The CJK face cut down to the captions' glyphs, compiled in and registered on first use: the
// window never opens the whole face to draw a few characters.
const QString& captionFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/captions.ttf"));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        Q_ASSERT_X(!families.isEmpty(), "fonts", "the caption font is not compiled in");
        return families.value(0);
    }();
    return family;
}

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
    return fontOf(
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), captionFamily()},
        pixelSize, weight);
}

QFont arial(int pixelSize)
{
    return fontOf({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), captionFamily()},
                  pixelSize, QFont::Normal);
}

} // namespace fonts
