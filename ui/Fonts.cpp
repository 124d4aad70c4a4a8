#include "Fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <algorithm>
#include <initializer_list>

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

// The first of `wanted` that this system has installed, alone: a font that names more than one
// family costs fontconfig's search for the first one's fallbacks when its engine is made, whether
// a glyph is missing or not, and a family that is not installed costs it though a later one is
// found. A font that names one installed family asks for fallbacks only when a text needs a glyph
// it lacks, as a Chinese name typed into a box does. Where none is installed, all are kept: the
// system may know them by other names.
QStringList firstInstalledOf(std::initializer_list<QString> wanted)
{
    static const QStringList installed = [] {
        // Registering a face empties the toolkit's cache of font engines: the caption face is
        // registered before the first engine is made, so that none is made twice.
        captionFamily();
        return QFontDatabase::families();
    }();
    const auto* const found = std::ranges::find_if(
        wanted, [](const QString& family) { return installed.contains(family); });
    if (found == wanted.end()) {
        return wanted;
    }
    return {*found};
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
        firstInstalledOf({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    return fontOf(families, pixelSize, weight);
}

QFont arial(int pixelSize)
{
    static const QStringList families =
        firstInstalledOf({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    return fontOf(families, pixelSize, QFont::Normal);
}

QFont chineseCaptions(int pixelSize)
{
    QFont font = fontOf({captionFamily()}, pixelSize, QFont::Normal);
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

} // namespace fonts
