// The program needs no library at load time that a bare Qt Widgets window does not. The sound
// library, and through it the sound servers', X11's and Wayland's client libraries and the codecs
// behind them, is loaded by the sound thread; needed at load time, it would be mapped and
// relocated before the window can start, at every start.

#include <QProcess>
#include <QSet>
#include <QTest>

namespace {
constexpr int lddTimeoutMs = 30000;

// The names of the shared libraries that `program` needs at load time, directly or through
// other libraries, as the dynamic loader resolves them.
QSet<QString> loadTimeLibraries(const QString& program)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    if (!ldd.waitForFinished(lddTimeoutMs) || ldd.exitCode() != 0) {
        qFatal("ldd %s failed: %s", qPrintable(program), ldd.readAllStandardError().constData());
    }
    QSet<QString> names;
    for (const QString& line : QString::fromLocal8Bit(ldd.readAllStandardOutput()).split(u'\n')) {
        const QString name = line.trimmed().section(u' ', 0, 0);
        if (!name.isEmpty()) {
            names.insert(name.section(u'/', -1));
        }
    }
    return names;
}
} // namespace

class TestLeanStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void programNeedsNoMoreLibrariesThanABareWindow();
};

void TestLeanStartup::programNeedsNoMoreLibrariesThanABareWindow()
{
    const QSet<QString> program = loadTimeLibraries(QStringLiteral(PROGRAM));
    QVERIFY2(program.contains(QStringLiteral("libQt6Widgets.so.6")), "ldd lists no Qt Widgets");
    QStringList extra = (program - loadTimeLibraries(QStringLiteral(BARE_WINDOW))).values();
    extra.sort();
    QVERIFY2(extra.isEmpty(),
             qPrintable(QStringLiteral("needed at load time beyond a bare window: ") +
                        extra.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(TestLeanStartup)
#include "tst_leanstartup.moc"
