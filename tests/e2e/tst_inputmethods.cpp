// The program with an input method switched on, as a user of Chinese names has it: ibus and
// fcitx5 with their pinyin, on X11 and on sway (natively and under XWayland), and fcitx5 as sway's
// own input method. The name boxes take Chinese through it; the capture box takes keypad strokes,
// also after a stray letter that would open a composition there.

#include "Desktops.h"
#include "EndToEnd.h"
#include "PinyinInputMethod.h"
#include "SwayDesktop.h"

#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QVersionNumber>

#include <memory>

using namespace endToEnd;

namespace {
constexpr int clipboardMs = 20000;
// The input method answers each key after the program has passed it on: what follows a key that
// moves the focus or ends a word waits this long, so that it is not taken for part of the word.
constexpr int inputMethodMs = 500;

QStringList keysOf(const char* letters)
{
    QStringList keys;
    for (const char* letter = letters; *letter != '\0'; ++letter) {
        keys.append(QString(QLatin1Char(*letter)));
    }
    return keys;
}
} // namespace

Q_DECLARE_METATYPE(PinyinInputMethod::Kind)

class TestInputMethods : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pinyinNamesAndKeypadStrokes_data();
    void pinyinNamesAndKeypadStrokes();
};

void TestInputMethods::pinyinNamesAndKeypadStrokes_data()
{
    using Kind = PinyinInputMethod::Kind;
    QTest::addColumn<Desktop>("desktop");
    QTest::addColumn<Kind>("inputMethod");
    QTest::newRow("ibus, X11") << Desktop::X11 << Kind::Ibus;
    QTest::newRow("ibus, sway") << Desktop::Sway << Kind::Ibus;
    QTest::newRow("ibus, sway, XWayland") << Desktop::SwayXWayland << Kind::Ibus;
    QTest::newRow("fcitx5, X11") << Desktop::X11 << Kind::Fcitx5;
    QTest::newRow("fcitx5, sway") << Desktop::Sway << Kind::Fcitx5;
    QTest::newRow("fcitx5, sway, XWayland") << Desktop::SwayXWayland << Kind::Fcitx5;
    QTest::newRow("fcitx5 as sway's own") << Desktop::Sway << Kind::Fcitx5OfTheCompositor;
}

void TestInputMethods::pinyinNamesAndKeypadStrokes()
{
    QFETCH(Desktop, desktop);
    QFETCH(PinyinInputMethod::Kind, inputMethod);
    for (const QString& tool :
         {missingTool(desktop), PinyinInputMethod::missingTool(inputMethod)}) {
        if (!tool.isEmpty()) {
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
        }
    }
    if (inputMethod == PinyinInputMethod::Kind::Fcitx5OfTheCompositor &&
        QLibraryInfo::version() < QVersionNumber(6, 8)) {
        // Sway hands its input method's text to programs through text-input-v3 alone, which the
        // Wayland platform of Qt 6.4 (Debian 12's) does not speak and that of 6.8 (Debian 13's)
        // does: with 6.4 a name takes the letters as typed.
        QSKIP("this Qt's Wayland platform takes no text from the compositor's input method");
    }
    const QTemporaryDir folder;
    const std::optional<QString> program = copyProgram(folder.path());
    QVERIFY(program && writePrompts(folder.path(), 300.0));
    const std::unique_ptr<DesktopFixture> fixture = makeDesktop(desktop);
    QVERIFY2(fixture->isRunning(), fixture->why());
    const PinyinInputMethod pinyin(inputMethod,
                                   inputMethod == PinyinInputMethod::Kind::Fcitx5OfTheCompositor
                                       ? static_cast<SwayDesktop&>(*fixture).session()
                                       : QProcessEnvironment());
    QVERIFY2(pinyin.isRunning(), pinyin.why());
    QProcessEnvironment environment = soundTo(folder.filePath(QStringLiteral("played.raw")));
    environment.insert(pinyin.programEnvironment());
    QVERIFY2(fixture->startProgram(*program, folder.path(), environment, mainTitle),
             fixture->why());
    const std::optional<QPoint> page = waitForPage(*fixture);
    QVERIFY2(page, "the window showed no page");
    const auto keys = [&fixture](const QStringList& names) {
        const bool sent = fixture->key(names);
        QTest::qWait(inputMethodMs);
        return sent || (qWarning("%s", fixture->why()), false);
    };

    // Tile 7's name box, the first stop, takes the word that "xibao" spells, and a keypad digit
    // after it as the digit.
    QVERIFY(keys({QStringLiteral("Tab")}));
    QVERIFY(keys(keysOf("xibao") + QStringList{QStringLiteral("space")}));
    QVERIFY(keys({QStringLiteral("KP_7"), QStringLiteral("Tab")}));
    // In the capture box, a letter opens no composition that would take the strokes after it
    // as the choice of a word.
    QVERIFY(keys({QStringLiteral("a")}));
    QVERIFY(keys({QStringLiteral("KP_7"), QStringLiteral("KP_8"), QStringLiteral("KP_9"),
                  QStringLiteral("KP_3"), QStringLiteral("KP_2"), QStringLiteral("KP_1")}));
    QVERIFY(keys({QStringLiteral("a")}));
    QVERIFY(keys(QStringList(5, QStringLiteral("KP_6")) + QStringList{QStringLiteral("KP_4")}));

    QVERIFY2(fixture->click(summaryButton(*page)), fixture->why());
    QCOMPARE(copiedAfter(*fixture, {}, clipboardMs),
             QStringLiteral("细胞7=1, =1, =1, =1, =0, =5, =1, =1, =1"));

    QVERIFY2(fixture->closeWindow(), fixture->why());
    const std::optional<int> status = fixture->exitStatus();
    QVERIFY2(status, fixture->why());
    QCOMPARE(*status, 0);
}

QTEST_GUILESS_MAIN(TestInputMethods)
#include "tst_inputmethods.moc"
