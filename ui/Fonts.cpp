#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <iterator>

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

// `wanted` without the families this system lacks. A family that is not installed costs every
// font that names it fontconfig's search for its fallbacks, though a later family of the list is
// found. Where none is installed, all are kept: the system may know them by other names. A font
// that names one family asks for fallbacks only when a text needs a glyph it lacks, as a Chinese
// name typed into a box does.
QStringList installedOf(std::initializer_list<QString> wanted)
{
    static const QStringList installed = [] {
        // Registering a face empties the toolkit's cache of font engines: the caption face is
        // registered before the first engine is made, so that none is made twice.
        captionFamily();
        return QFontDatabase::families();
    }();
    QStringList families;
    std::ranges::copy_if(wanted, std::back_inserter(families),
                         [](const QString& family) { return installed.contains(family); });
    if (families.isEmpty()) {
        families = wanted;
    }
    return families;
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
    static const QStringList families =
        installedOf({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    return fontOf(families, pixelSize, weight);
}

QFont arial(int pixelSize)
{
    static const QStringList families =
        installedOf({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    return fontOf(families, pixelSize, QFont::Normal);
}

QFont chineseCaptions(int pixelSize)
{
    QFont font = fontOf({captionFamily()}, pixelSize, QFont::Normal);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

} // namespace fonts
