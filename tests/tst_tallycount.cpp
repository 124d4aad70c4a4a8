/*
 * Checks TallyCount's text and its steps up and down, above all at the ends of the 32-bit range,
 * where a count wraps round. The rows cover single steps by their text; steps() adds that a step
 * and its opposite lead back to an equal count.
 */
#include "TallyCount.h"

#include <QTest>

#include <cstdint>
#include <limits>

class TestTallyCount : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void steps_data();
    void steps();
};

namespace {
constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
} // namespace

void TestTallyCount::steps_data()
{
    QTest::addColumn<std::int32_t>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("incremented");
    QTest::addColumn<QString>("decremented");

    QTest::newRow("zero") << 0 << "0"
                          << "1"
                          << "-1";
    QTest::newRow("nine to ten") << 9 << "9"
                                 << "10"
                                 << "8";
    QTest::newRow("minus one") << -1 << "-1"
                               << "0"
                               << "-2";
    // One above 2147483647 is -2147483648, and stepping down from there returns to 2147483647, so
    // the round trips below hold at the ends too.
    QTest::newRow("highest wraps up") << highest << "2147483647"
                                      << "-2147483648"
                                      << "2147483646";
    QTest::newRow("lowest wraps down") << lowest << "-2147483648"
                                       << "-2147483647"
                                       << "2147483647";
}

void TestTallyCount::steps()
{
    QFETCH(std::int32_t, value);
    QFETCH(QString, text);
    QFETCH(QString, incremented);
    QFETCH(QString, decremented);

    const TallyCount count(value);
    QCOMPARE(count.text(), text);
    QCOMPARE(count.incremented().text(), incremented);
    QCOMPARE(count.decremented().text(), decremented);
    QCOMPARE(count.incremented().decremented(), count);
    QCOMPARE(count.decremented().incremented(), count);
}

// Checked while compiling, where signed overflow is an error: the wrap must be reached without
// overflowing a signed integer, or this file won't build.
static_assert(TallyCount(highest).incremented() == TallyCount(lowest));
static_assert(TallyCount(lowest).decremented() == TallyCount(highest));

QTEST_GUILESS_MAIN(TestTallyCount)
#include "tst_tallycount.moc"
