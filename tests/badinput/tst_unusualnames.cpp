// Unusual tile names through an offscreen window and the real clipboard: each name is pasted into
// the first and the last tile of the summary line, and the line that the summary button makes
// must hold them verbatim, in the summary box and on the clipboard alike.

#include "WindowFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QToolButton>

namespace {

// Where two texts part, so that a failure does not print a megabyte.
QString difference(const QString& actual, const QString& expected)
{
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual.at(at) == expected.at(at)) {
        ++at;
    }
    return QStringLiteral("%1 characters, expected %2; they part at %3: \"%4\" against \"%5\"")
        .arg(actual.size())
        .arg(expected.size())
        .arg(at)
        .arg(actual.mid(at, 20), expected.mid(at, 20));
}

// A megabyte of ordinary words, digits and separators.
QString megabyteOfText()
{
    constexpr qsizetype megabyte = qsizetype{1024} * 1024;
    const QString words = QStringLiteral("Cells 0123456789, Vans=12; ");
    QString text = words.repeated(megabyte / words.size() + 1);
    text.truncate(megabyte);
    return text;
}

} // namespace

class TestUnusualNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pastedNamesReachTheSummaryVerbatim_data();
    void pastedNamesReachTheSummaryVerbatim();
};

void TestUnusualNames::pastedNamesReachTheSummaryVerbatim_data()
{
    QTest::addColumn<QString>("name");

    QTest::newRow("1 MB of text") << megabyteOfText();
    // Short enough for a name box, but twice of it make a line longer than a box's default limit.
    QTest::newRow("20,000 characters") << megabyteOfText().left(20'000);
    QTest::newRow("CJK") << QStringLiteral("细胞计数 顕微鏡の視野 세포 수");
    // Characters beyond the first plane are surrogate pairs; with joiners and a skin tone.
    QTest::newRow("emoji") << QStringLiteral("🦠 🧫×3 👩🏽‍🔬 🐄🐖 𝟙𝟚𝟛");
    // Arabic and Hebrew with the marks and embeddings that bidirectional text carries.
    QTest::newRow("right to left")
        << QStringLiteral("\u200Fخلايا حمراء\u200E (12) \u202Bתאים לבנים\u202C \u2067עד\u2069");
}

void TestUnusualNames::pastedNamesReachTheSummaryVerbatim()
{
    QFETCH(QString, name);

    const WindowFixture fixture;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(name);
    for (const int digit : {7, 3}) {
        fixture.click(fixture.nameBox(digit));
        fixture.key(Qt::Key_V, Qt::ControlModifier);
        QVERIFY2(fixture.nameBox(digit)->text() == name,
                 qPrintable(QStringLiteral("name box %1: ").arg(digit) +
                            difference(fixture.nameBox(digit)->text(), name)));
    }
    fixture.clickStartButton();
    fixture.strokeKeypad(7);
    fixture.strokeKeypad(7);
    fixture.strokeKeypad(3);
    fixture.click(fixture.find<QToolButton>(QStringLiteral("SpeedButton_TotalNCopy")));

    const QString expected =
        name + QStringLiteral("=2, =0, =0, =0, =0, =0, =0, =0, ") + name + QStringLiteral("=1");
    const QString inBox = fixture.find<QLineEdit>(QStringLiteral("Edit_CountNCopy"))->text();
    QVERIFY2(inBox == expected,
             qPrintable(QStringLiteral("summary box: ") + difference(inBox, expected)));
    const QString copied = clipboard->text();
    QVERIFY2(copied == expected,
             qPrintable(QStringLiteral("clipboard: ") + difference(copied, expected)));
}

QTEST_MAIN(TestUnusualNames)
#include "tst_unusualnames.moc"
