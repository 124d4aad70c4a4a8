/*
 * Tests the state of a counter tile and the independence of the tiles on a board. Sequences of
 * operations are written as strings of letters, which performAll() plays on a tile from left to
 * right; the resulting texts, colour and pictures are then compared. The table in
 * operations_data() feeds operations(), while the other tests set up their own tiles.
 */
#include "CounterBoard.h"
#include "CounterTile.h"

#include <QSignalSpy>
#include <QTest>

using Picture = CounterTile::Picture;

// Qt Test runs the private slots as tests, and the ending _data ties operations_data() to
// operations(), which then runs once for each row.
class TestCounterTile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initialState();
    void operations_data();
    void operations();
    void everyOperationAnnouncesItsChange();
    void operationsStayOnTheirTile();
};

namespace {
// One letter per operation: Plus, Minus, Reset, Enable toggle, Voice toggle.
void perform(CounterTile& tile, QChar operation)
{
    switch (operation.unicode()) {
    case 'p':
        tile.plus();
        break;
    case 'm':
        tile.minus();
        break;
    case 'r':
        tile.reset();
        break;
    case 'e':
        tile.toggleEnable();
        break;
    case 'v':
        tile.toggleVoice();
        break;
    default:
        QFAIL("unknown operation letter");
    }
}

void performAll(CounterTile& tile, const QString& operations)
{
    for (const QChar operation : operations) {
        perform(tile, operation);
    }
}
} // namespace

// The sequences below take this starting point for granted: a fresh tile counts from 0, enabled
// and with its voice on.
void TestCounterTile::initialState()
{
    const CounterTile tile(7);
    QCOMPARE(tile.digit(), 7);
    QCOMPARE(tile.countText(), u"0");
    QCOMPARE(tile.enableTag(), u"+");
    QCOMPARE(tile.voiceTag(), u"V");
    QCOMPARE(tile.colour(), CounterTile::white);
    QCOMPARE(tile.enablePicture(), Picture::EnableOn);
    QCOMPARE(tile.voicePicture(), Picture::VoiceOn);
    QVERIFY(!tile.isFlashing());
}

void TestCounterTile::operations_data()
{
    // The names have to match the QFETCH() calls in operations(), and each row has to give its
    // values in this order and with these types.
    QTest::addColumn<QString>("operations");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("enableTag");
    QTest::addColumn<QString>("voiceTag");
    QTest::addColumn<CounterTile::Rgb>("colour");
    QTest::addColumn<Picture>("enablePicture");
    QTest::addColumn<Picture>("voicePicture");

    const CounterTile::Rgb white = CounterTile::white;
    const CounterTile::Rgb black = CounterTile::black;
    const Picture on = Picture::EnableOn;
    const Picture off = Picture::EnableOff;
    const Picture voice = Picture::VoiceOn;
    const Picture silent = Picture::VoiceOff;

    QTest::newRow("plus") << "p"
                          << "1"
                          << "+"
                          << "V" << white << on << voice;
    QTest::newRow("plus to ten") << "pppppppppp"
                                 << "10"
                                 << "+"
                                 << "V" << white << on << voice;
    // The count has no floor at zero.
    QTest::newRow("minus below zero") << "m"
                                      << "-1"
                                      << "+"
                                      << "V" << white << on << voice;
    QTest::newRow("minus then plus") << "mp"
                                     << "0"
                                     << "+"
                                     << "V" << white << on << voice;
    QTest::newRow("reset") << "pppr"
                           << "0"
                           << "+"
                           << "V" << white << on << voice;
    QTest::newRow("reset below zero") << "mmr"
                                      << "0"
                                      << "+"
                                      << "V" << white << on << voice;
    // Switching off keeps the count and the voice setting; the tag, colour and enable picture
    // change together.
    QTest::newRow("switch off") << "ppe"
                                << "2"
                                << "="
                                << "V" << black << off << voice;
    QTest::newRow("switch off and on") << "ppee"
                                       << "2"
                                       << "+"
                                       << "V" << white << on << voice;
    // The second plus comes while the tile is off and is ignored, so the count stays 1.
    QTest::newRow("plus while off") << "pep"
                                    << "1"
                                    << "="
                                    << "V" << black << off << voice;
    QTest::newRow("minus while off") << "pem"
                                     << "1"
                                     << "="
                                     << "V" << black << off << voice;
    // Unlike plus and minus, reset works while the tile is off, and it does not switch the tile
    // on.
    QTest::newRow("reset while off") << "ppper"
                                     << "0"
                                     << "="
                                     << "V" << black << off << voice;
    QTest::newRow("voice while off") << "ev"
                                     << "0"
                                     << "="
                                     << "S" << black << off << silent;
    QTest::newRow("voice off") << "pv"
                               << "1"
                               << "+"
                               << "S" << white << on << silent;
    QTest::newRow("voice off and on") << "vv"
                                      << "0"
                                      << "+"
                                      << "V" << white << on << voice;
    // A silent tile still counts: the voice setting does not affect the number.
    QTest::newRow("voice off counts on") << "vpp"
                                         << "2"
                                         << "+"
                                         << "S" << white << on << silent;
    // After off and on the count goes 1, 0, 1, so the tile takes operations again.
    QTest::newRow("on again counts") << "eepmp"
                                     << "1"
                                     << "+"
                                     << "V" << white << on << voice;
}

void TestCounterTile::operations()
{
    QFETCH(QString, operations);
    QFETCH(QString, count);
    QFETCH(QString, enableTag);
    QFETCH(QString, voiceTag);
    QFETCH(CounterTile::Rgb, colour);
    QFETCH(Picture, enablePicture);
    QFETCH(Picture, voicePicture);

    CounterTile tile(4);
    performAll(tile, operations);

    QCOMPARE(tile.countText(), count);
    QCOMPARE(tile.enableTag(), enableTag);
    QCOMPARE(tile.voiceTag(), voiceTag);
    QCOMPARE(tile.colour(), colour);
    QCOMPARE(tile.enablePicture(), enablePicture);
    QCOMPARE(tile.voicePicture(), voicePicture);
    // No sequence may alter the digit the tile was made with.
    QCOMPARE(tile.digit(), 4);
}

void TestCounterTile::everyOperationAnnouncesItsChange()
{
    for (const QChar operation : QStringLiteral("pmrev")) {
        // A new tile for each letter keeps one operation's state and signals from the next.
        CounterTile tile(1);
        // Starts from a count of 1, so that reset has something to change; from 0 it would leave
        // the state as it was. The spy comes after this plus, whose own signal must not count.
        tile.plus();
        const QSignalSpy changed(&tile, &CounterTile::changed);
        perform(tile, operation);
        QVERIFY2(!changed.isEmpty(), qPrintable(QString(operation)));
    }
}

void TestCounterTile::operationsStayOnTheirTile()
{
    const CounterBoard board;
    CounterTile& five = board.tile(5);
    // Counts 1, 2, 1, then turns the voice off and the tile off; the next plus is ignored and the
    // last letter switches the tile on again, so 1 remains.
    performAll(five, QStringLiteral("ppmvepe"));
    QCOMPARE(five.countText(), u"1");

    // The untouched tiles must still show the values of a fresh tile, as in initialState().
    for (const auto& tile : board.tiles()) {
        if (tile->digit() == 5) {
            continue;
        }
        QCOMPARE(tile->countText(), u"0");
        QCOMPARE(tile->enableTag(), u"+");
        QCOMPARE(tile->voiceTag(), u"V");
        QCOMPARE(tile->colour(), CounterTile::white);
    }
}

// Creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TestCounterTile)
#include "tst_countertile.moc"
