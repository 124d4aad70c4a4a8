/*
 * Checks the text that summaryLine makes from a board's counts and a name lookup. Each data row
 * gives names and counts by digit; the test steps a fresh board's tiles to those counts, then
 * compares the whole line.
 */
#include "CounterBoard.h"
#include "Summary.h"

#include <QHash>
#include <QTest>

using namespace Qt::StringLiterals;

using Names = QHash<int, QString>;
using Counts = QHash<int, int>;

class TestSummary : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void line_data();
    void line();
};

void TestSummary::line_data()
{
    QTest::addColumn<Names>("names");
    QTest::addColumn<Counts>("counts");
    QTest::addColumn<QString>("expected");

    QTest::newRow("at start") << Names{} << Counts{} << "=0, =0, =0, =0, =0, =0, =0, =0, =0";
    // Tiles are listed in the keypad's order from its top row, 7 8 9 4 5 6 1 2 3, so digit 1's
    // Trucks comes seventh.
    QTest::newRow("traffic")
        << Names{{7, u"Cars"_s}, {8, u"Vans"_s}, {9, u"Buses"_s}, {4, u"Bikes"_s}, {1, u"Trucks"_s}}
        << Counts{{7, 12}, {8, 3}, {4, 5}, {1, 1}}
        << "Cars=12, Vans=3, Buses=0, Bikes=5, =0, =0, Trucks=1, =0, =0";
    QTest::newRow("names holding separators")
        << Names{{7, u"a=b, c"_s}, {3, u"=,"_s}} << Counts{{7, 2}}
        << "a=b, c=2, =0, =0, =0, =0, =0, =0, =0, =,=0";
    QTest::newRow("blanks kept") << Names{{8, u"  lymph "_s}, {2, u" "_s}} << Counts{{8, 1}}
                                 << "=0,   lymph =1, =0, =0, =0, =0, =0,  =0, =0";
    QTest::newRow("below zero") << Names{{9, u"x"_s}} << Counts{{9, -3}, {6, -1}}
                                << "=0, =0, x=-3, =0, =0, =-1, =0, =0, =0";
}

void TestSummary::line()
{
    QFETCH(Names, names);
    QFETCH(Counts, counts);
    QFETCH(QString, expected);

    const CounterBoard board;
    for (auto [digit, count] : counts.asKeyValueRange()) {
        // count refers into the fetched hash and is used up here: -3 takes three minus() calls.
        CounterTile& tile = board.tile(digit);
        for (; count > 0; --count) {
            tile.plus();
        }
        for (; count < 0; ++count) {
            tile.minus();
        }
    }
    // Neither switch may alter the line: in "below zero" digit 6 must still read =-1.
    board.tile(5).toggleEnable();
    board.tile(6).toggleVoice();

    const QString line = summaryLine(board, [&](int digit) { return names.value(digit); });
    QCOMPARE(line, expected);
    // Fails if making the line once changes what it reads.
    QCOMPARE(summaryLine(board, [&](int digit) { return names.value(digit); }), line);
}

QTEST_GUILESS_MAIN(TestSummary)
#include "tst_summary.moc"
