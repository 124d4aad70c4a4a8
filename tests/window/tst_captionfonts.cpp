// The window's texts come from the faces it is laid out with: Liberation Sans, and for the
// Chinese captions the cut-down face compiled into the program. A character that neither has
// is drawn from whatever face the system finds for it: the whole CJK face, opened and matched at
// every start, or on a system without one, no glyph at all; the captions' face falls back to no
// other, and a character it lacks would show as its sign for a missing glyph. A Chinese name
// typed into a box is drawn from the system's CJK face.

#include "WindowFixture.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QLabel>
#include <QRawFont>
#include <QTabBar>
#include <QTextLayout>

namespace {
const QString latinFace = QStringLiteral("Liberation Sans");
const QString captionFace = QStringLiteral("Quorvik Captions");

QString shownText(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* tabs = qobject_cast<const QTabBar*>(widget)) {
        return tabs->tabText(0);
    }
    return {};
}

QList<QGlyphRun> glyphRuns(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

// Glyph 0 is the face's sign for a character it has no glyph for.
bool lacksAGlyph(const QGlyphRun& run)
{
    return run.glyphIndexes().contains(0);
}
} // namespace

class TestCaptionFonts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyTextComesFromTheWindowsOwnFaces();
    void aChineseNameIsDrawnFromAFaceThatHasItsGlyphs();
};

void TestCaptionFonts::everyTextComesFromTheWindowsOwnFaces()
{
    const WindowFixture fixture;
    QStringList strangers;
    int captionRuns = 0;
    for (const QWidget* widget : fixture.window().findChildren<QWidget*>()) {
        const QString text = shownText(widget);
        if (text.isEmpty()) {
            continue;
        }
        for (const QGlyphRun& run : glyphRuns(text, widget->font())) {
            const QString face = run.rawFont().familyName();
            captionRuns += face == captionFace ? 1 : 0;
            if ((face != latinFace && face != captionFace) || lacksAGlyph(run)) {
                strangers.append(
                    QStringLiteral("%1 \"%2\": %3").arg(widget->objectName(), text, face));
            }
        }
    }
    QVERIFY2(strangers.isEmpty(), qPrintable(strangers.join(QStringLiteral("; "))));
    // The start and summary buttons' captions.
    QCOMPARE(captionRuns, 2);
}

void TestCaptionFonts::aChineseNameIsDrawnFromAFaceThatHasItsGlyphs()
{
    QStringList chineseFaces = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    chineseFaces.removeAll(captionFace);
    if (chineseFaces.isEmpty()) {
        QSKIP("this system has no Chinese face to draw a name from");
    }
    const WindowFixture fixture;
    // Characters of the captions and others: the name box's font names no Chinese face.
    const QString name = QStringLiteral("统计员张三");
    int drawn = 0;
    for (const QGlyphRun& run : glyphRuns(name, fixture.nameBox(7)->font())) {
        QVERIFY2(!lacksAGlyph(run), qPrintable(run.rawFont().familyName()));
        drawn += static_cast<int>(run.glyphIndexes().size());
    }
    QCOMPARE(drawn, name.size());
}

QTEST_MAIN(TestCaptionFonts)
#include "tst_captionfonts.moc"
