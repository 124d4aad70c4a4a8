// The program needs no library at load time that a bare Qt Widgets window does not, and its
// window searches no fallback fonts on the way to its first frame. The sound
// library, and through it the sound servers', X11's and Wayland's client libraries and the codecs
// behind them, is loaded by the sound thread; needed at load time, it would be mapped and
// relocated before the window can start, at every start.
//
// A fallback search is fontconfig sorting every installed face against a font (FcFontSort). The
// toolkit makes one for each font that names more than one family, and for each script of a
// text whose font may fall back, whether a glyph is missing or not: the window's fonts name the
// one face installed for them, and the Chinese captions' font falls back to none, so the window
// makes no more of them than a bare window does for the system's font.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr int toolTimeoutMs = 30000;

QString output(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(toolTimeoutMs) || process.exitCode() != 0) {
        qFatal("%s %s failed: %s", qPrintable(tool), qPrintable(arguments.join(u' ')),
               process.readAllStandardError().constData());
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The names of the shared libraries that `program` needs at load time, directly or through
// other libraries, as the dynamic loader resolves them.
QSet<QString> loadTimeLibraries(const QString& program)
{
    QSet<QString> names;
    for (const QString& line : output(QStringLiteral("ldd"), {program}).split(u'\n')) {
        const QString name = line.trimmed().section(u' ', 0, 0);
        if (!name.isEmpty()) {
            names.insert(name.section(u'/', -1));
        }
    }
    return names;
}

// The fallback searches that `program` makes from its start to its first painted frame, on the
// offscreen platform.
qsizetype fallbackSearchesToTheFirstFrame(const QString& program)
{
    const QTemporaryDir folder;
    const QString log = folder.filePath(QStringLiteral("fontconfig-calls"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    environment.insert(QStringLiteral("LD_PRELOAD"),
                       QStringLiteral(FIRST_FRAME_EXIT ":" FONTCONFIG_CALLS));
    environment.insert(QStringLiteral("FONTCONFIG_CALLS_LOG"), log);
    // In the sanitized build the sanitizer's runtime is loaded after the preloaded libraries.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":verify_asan_link_order=0"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, {});
    if (!process.waitForFinished(toolTimeoutMs) || process.exitCode() != 0) {
        qFatal("%s did not end at its first frame: %s", qPrintable(program),
               process.readAllStandardError().constData());
    }
    QFile calls(log);
    if (!calls.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return calls.readAll().count("FcFontSort\n");
}
} // namespace

class TestLeanStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void programNeedsNoMoreLibrariesThanABareWindow();
    void windowSearchesNoMoreFallbackFontsThanABareWindow();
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

void TestLeanStartup::windowSearchesNoMoreFallbackFontsThanABareWindow()
{
    const qsizetype bare = fallbackSearchesToTheFirstFrame(QStringLiteral(BARE_WINDOW));
    const qsizetype program = fallbackSearchesToTheFirstFrame(QStringLiteral(PROGRAM));
    QVERIFY2(program <= bare,
             qPrintable(QStringLiteral("%1 fallback searches against %2").arg(program).arg(bare)));
}

QTEST_GUILESS_MAIN(TestLeanStartup)
#include "tst_leanstartup.moc"
