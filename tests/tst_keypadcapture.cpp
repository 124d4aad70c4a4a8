/*
 * Drives KeypadCapture with key codes and checks what comes of a stroke: the count and colour of a
 * CounterBoard tile, the prompt requested and the text left in the capture box. Each test builds
 * its own Fixture, which wires a real board to a recording prompt and a plain-text box, so no
 * window or sound is needed. Flashes end by timer, so tests that follow one to its end must let
 * the event loop run, through QTest::qWait or the QTRY macros.
 */
#include "CounterBoard.h"
#include "KeypadCapture.h"
#include "VoicePrompt.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTest>

#include <initializer_list>

namespace {
// An upper limit for polling, not the length of a flash: QTRY_COMPARE_WITH_TIMEOUT goes on as soon
// as the colour matches.
constexpr int flashEndTimeoutMs = 2000;

// Stands in for the voice player until the test needs real sound: records every request and
// fails those for the digits it is told to.
class RecordingPrompt : public VoicePrompt {
public:
    void PlayVoicePrompt(int digit) override
    {
        // Recorded before the throw, so a request that fails is still listed;
        // failedPromptKeepsTheBoxText counts on that.
        requests.append(digit);
        if (failing.contains(digit)) {
            throw VoicePromptError(QStringLiteral("Couldn't open %1.wav").arg(digit));
        }
    }

    QList<int> requests;
    QSet<int> failing;
};

class TextCaptureBox : public CaptureBox {
public:
    void clearText() override { text.clear(); }

    QString text;
};

// Members are built in the order declared, so capture must stay below the board, prompt and box it
// is constructed from.
struct Fixture {
    CounterBoard board;
    RecordingPrompt prompt;
    TextCaptureBox box;
    KeypadCapture capture{board, prompt, box};

    // A stroke as the box sees it: the key-down, then the key's own character, if any.
    void stroke(VirtualKey code, const QString& typed = {})
    {
        // The key-down comes before the character, so a counted key empties the box first and its
        // own digit is all that remains: "7" followed by another 7 gives "7", not "77". If keyDown
        // throws, nothing is typed.
        capture.keyDown(code);
        box.text += typed;
    }

    // Digits of the tiles that differ from a fresh board, in the board's order. Colour counts as
    // well as the number, so a tile that is flashing or switched off is listed even at 0.
    [[nodiscard]] QList<int> changedTiles() const
    {
        QList<int> changed;
        for (const auto& tile : board.tiles()) {
            if (tile->countText() != u"0" || tile->colour() != CounterTile::white) {
                changed.append(tile->digit());
            }
        }
        return changed;
    }
};
} // namespace

class TestKeypadCapture : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keyCodes_data();
    void keyCodes();
    void countedStrokeFlashesCountsAndSpeaks();
    void silentTileCountsWithoutPrompt();
    void switchedOffTileIgnoresItsKey();
    void quickStrokesProlongTheFlash();
    void tilesFlashIndependently();
    void switchingOffDuringFlash();
    void failedPromptKeepsTheBoxText();
};

// A digit of 0 marks a key that must count on no tile.
void TestKeypadCapture::keyCodes_data()
{
    QTest::addColumn<VirtualKey>("code");
    QTest::addColumn<int>("digit");

    for (const KeyRow& row : keyTable) {
        QTest::newRow(qPrintable(QStringLiteral("keypad %1").arg(row.digit)))
            << row.code << row.digit;
    }
    // The main keyboard's digits type the same characters as the keypad's but have codes 0x30 to
    // 0x39, and must not count.
    for (int digit = 0; digit <= 9; ++digit) {
        QTest::newRow(qPrintable(QStringLiteral("main keyboard %1").arg(digit)))
            << VirtualKey(0x30 + digit) << 0;
    }
    // The two codes built around 0x67 catch a comparison on one byte only: 0x0167 cut to its low
    // byte is 0x67, and so is the high byte of 0x6700.
    const std::initializer_list<std::pair<const char*, VirtualKey>> others = {
        {"keypad 0", 0x60},
        {"keypad multiply", 0x6A},
        {"keypad add", 0x6B},
        {"keypad separator", 0x6C},
        {"keypad subtract", 0x6D},
        {"keypad decimal", 0x6E},
        {"keypad divide", 0x6F},
        {"enter", 0x0D},
        {"letter A", 0x41},
        {"letter g", 0x47},
        {"left", 0x25},
        {"up", 0x26},
        {"right", 0x27},
        {"down", 0x28},
        {"home (keypad 7 unlocked)", 0x24},
        {"page up (keypad 9 unlocked)", 0x21},
        {"clear (keypad 5 unlocked)", 0x0C},
        {"insert (keypad 0 unlocked)", 0x2D},
        {"keypad 7 in the high byte", 0x6700},
        {"keypad 7 plus 256", 0x0167},
        {"none", 0x00},
    };
    for (const auto& [name, code] : others) {
        QTest::newRow(name) << code << 0;
    }
}

void TestKeypadCapture::keyCodes()
{
    QFETCH(VirtualKey, code);
    QFETCH(int, digit);

    Fixture fixture;
    // Old text in the box shows that keys which count nothing clear it too, as no row types a
    // character.
    fixture.box.text = QStringLiteral("x");
    fixture.stroke(code);

    QCOMPARE(fixture.changedTiles(), digit == 0 ? QList<int>{} : QList<int>{digit});
    QCOMPARE(fixture.prompt.requests, digit == 0 ? QList<int>{} : QList<int>{digit});
    QCOMPARE(fixture.box.text, QString());
    if (digit != 0) {
        QCOMPARE(fixture.board.tile(digit).countText(), u"1");
    }
}

void TestKeypadCapture::countedStrokeFlashesCountsAndSpeaks()
{
    Fixture fixture;
    CounterTile& seven = fixture.board.tile(7);
    // Starting from 1 shows that the stroke adds to the count, giving 2, rather than setting it.
    seven.plus();
    fixture.box.text = QStringLiteral("7");

    fixture.stroke(0x67, QStringLiteral("7"));

    QCOMPARE(seven.countText(), u"2");
    QCOMPARE(seven.colour(), CounterTile::lime);
    QCOMPARE(fixture.prompt.requests, QList<int>{7});
    QCOMPARE(fixture.box.text, u"7");
    QTRY_COMPARE_WITH_TIMEOUT(seven.colour(), CounterTile::white, flashEndTimeoutMs);
    QCOMPARE(seven.countText(), u"2");
}

void TestKeypadCapture::silentTileCountsWithoutPrompt()
{
    Fixture fixture;
    fixture.board.tile(3).toggleVoice();

    fixture.stroke(0x63);

    QCOMPARE(fixture.board.tile(3).countText(), u"1");
    QCOMPARE(fixture.board.tile(3).colour(), CounterTile::lime);
    QVERIFY(fixture.prompt.requests.isEmpty());
}

void TestKeypadCapture::switchedOffTileIgnoresItsKey()
{
    Fixture fixture;
    CounterTile& eight = fixture.board.tile(8);
    eight.plus();
    eight.toggleEnable();
    fixture.board.tile(9).toggleEnable();
    // A prompt for 8 would throw, so a request made by mistake would end the test at the stroke.
    fixture.prompt.failing = {8};
    fixture.box.text = QStringLiteral("8");

    fixture.stroke(0x68, QStringLiteral("8"));

    QCOMPARE(eight.countText(), u"1");
    QCOMPARE(eight.colour(), CounterTile::black);
    QVERIFY(!eight.isFlashing());
    QVERIFY(fixture.prompt.requests.isEmpty());
    QCOMPARE(fixture.box.text, u"8");
    // Tile 8 is listed for its count and its black colour, tile 9 for its colour alone.
    QCOMPARE(fixture.changedTiles(), (QList<int>{8, 9}));
}

void TestKeypadCapture::quickStrokesProlongTheFlash()
{
    Fixture fixture;
    CounterTile& five = fixture.board.tile(5);
    QElapsedTimer sinceLastStroke;
    for (int stroke = 0; stroke < 5; ++stroke) {
        // Before the last stroke at least 4 x 60 = 240 ms have passed since the first, and the
        // tile must still be lime without a break.
        QCOMPARE(five.colour(), stroke == 0 ? CounterTile::white : CounterTile::lime);
        fixture.stroke(0x65);
        sinceLastStroke.start();
        QTest::qWait(60);
    }
    QCOMPARE(five.countText(), u"5");

    QTRY_COMPARE_WITH_TIMEOUT(five.colour(), CounterTile::white, flashEndTimeoutMs);
    // The five strokes span more than one flash, so only a restarted flash lasts this long.
    QVERIFY2(sinceLastStroke.elapsed() >= 199,
             qPrintable(QString::number(sinceLastStroke.elapsed())));
}

void TestKeypadCapture::tilesFlashIndependently()
{
    Fixture fixture;
    CounterTile& four = fixture.board.tile(4);
    CounterTile& six = fixture.board.tile(6);

    fixture.stroke(0x64);
    // The gap makes the flash of 4 end first; 6 must still be lime at that moment, which a timer
    // shared by both tiles would not give.
    QTest::qWait(100);
    fixture.stroke(0x66);
    QCOMPARE(four.colour(), CounterTile::lime);
    QCOMPARE(six.colour(), CounterTile::lime);

    QTRY_COMPARE_WITH_TIMEOUT(four.colour(), CounterTile::white, flashEndTimeoutMs);
    QCOMPARE(six.colour(), CounterTile::lime);
    QTRY_COMPARE_WITH_TIMEOUT(six.colour(), CounterTile::white, flashEndTimeoutMs);
}

void TestKeypadCapture::switchingOffDuringFlash()
{
    Fixture fixture;
    CounterTile& two = fixture.board.tile(2);
    CounterTile& one = fixture.board.tile(1);

    fixture.stroke(0x62);
    fixture.stroke(0x61);
    two.toggleEnable();
    // Off and on again within the flash must leave the tile white, not bring the lime back.
    one.toggleEnable();
    one.toggleEnable();
    QCOMPARE(two.colour(), CounterTile::black);
    QCOMPARE(one.colour(), CounterTile::white);

    // Long enough for the ends of both flashes to have come due: a late one must not paint the
    // switched-off tile white.
    QTest::qWait(400);
    QCOMPARE(two.colour(), CounterTile::black);
    QCOMPARE(one.colour(), CounterTile::white);
    two.toggleEnable();
    QCOMPARE(two.colour(), CounterTile::white);
    QCOMPARE(two.countText(), u"1");
}

void TestKeypadCapture::failedPromptKeepsTheBoxText()
{
    Fixture fixture;
    fixture.prompt.failing = {5};
    fixture.box.text = QStringLiteral("4");

    // The exception leaves keyDown after the tile has counted and begun to flash but before the
    // box is cleared, hence the count of 1 beside the old "4".
    QVERIFY_THROWS_EXCEPTION(VoicePromptError, fixture.capture.keyDown(0x65));

    CounterTile& five = fixture.board.tile(5);
    QCOMPARE(five.countText(), u"1");
    QCOMPARE(five.colour(), CounterTile::lime);
    QCOMPARE(fixture.box.text, u"4");
    QTRY_COMPARE_WITH_TIMEOUT(five.colour(), CounterTile::white, flashEndTimeoutMs);

    fixture.stroke(0x64, QStringLiteral("4"));
    QCOMPARE(fixture.box.text, u"4");
    QCOMPARE(fixture.board.tile(4).countText(), u"1");

    // Digit 5 is still set to fail, but with its voice off no prompt is requested, so the stroke
    // counts and clears the box. The 5 in the final list is the failed request.
    five.toggleVoice();
    fixture.stroke(0x65, QStringLiteral("5"));
    QCOMPARE(five.countText(), u"2");
    QCOMPARE(fixture.box.text, u"5");
    QCOMPARE(fixture.prompt.requests, (QList<int>{5, 4}));
}

QTEST_GUILESS_MAIN(TestKeypadCapture)
#include "tst_keypadcapture.moc"
