/*
 * Feeds application::errorBoxText a table of messages and compares each result with the text the
 * box should show. Qt Test calls fullStop once for each row that fullStop_data adds, so a new case
 * needs only a new row. An empty message is expected to come back empty.
 */
#include "Application.h"

#include <QTest>

class TestErrorBoxText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fullStop_data();
    void fullStop();
};

void TestErrorBoxText::fullStop_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("letter") << "Couldn't open 7.wav"
                            << "Couldn't open 7.wav.";
    QTest::newRow("digit") << "error 9"
                           << "error 9.";
    // This row and the hyphen row sit on either side of the stop's own code: '-' is 0x2D, '.' is
    // 0x2E and '/' is 0x2F. A slash gets a stop, a hyphen doesn't.
    QTest::newRow("slash sorts after the stop") << "C:/"
                                                << "C:/.";
    QTest::newRow("beyond ascii") << "无法打开"
                                  << "无法打开.";
    QTest::newRow("stop already") << "Missing data chunk."
                                  << "Missing data chunk.";
    QTest::newRow("closing parenthesis") << "(not a Waveform file)"
                                         << "(not a Waveform file)";
    QTest::newRow("exclamation") << "failed!"
                                 << "failed!";
    QTest::newRow("hyphen sorts before the stop") << "a-"
                                                  << "a-";
    QTest::newRow("trailing blank") << "failed "
                                    << "failed ";
}

void TestErrorBoxText::fullStop()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(application::errorBoxText(message), shown);
}

QTEST_GUILESS_MAIN(TestErrorBoxText)
#include "tst_errorboxtext.moc"
