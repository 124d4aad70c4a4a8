// The built program as a user has it: on a bare X server, driven by real key strokes and mouse
// clicks, read back through the clipboard, the sound it made and the screen.
//
// Each case copies the program into a folder of its own, beside the voice prompts it is to play,
// and starts the copy on a desktop of its own.

#include "AudioOutput.h"
#include "EndToEnd.h"
#include "PlayedSound.h"
#include "XDesktop.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace endToEnd;

namespace {
constexpr int clipboardMs = 20000;
constexpr int soundMs = 20000;
constexpr int burstStrokes = 10000;
constexpr int strokesPerCall = 1000;
// Strokes are counted as fast as they come, but a slow machine may take its time over them.
constexpr int burstMs = 120000;
constexpr double promptSeconds = 0.2;
constexpr int paintMs = 20000;
constexpr int busMs = 20000;
constexpr int launches = 3;
// A place of the page that nothing covers: right of tile 9, above the control panel.
constexpr QPoint barePage{650, 100};

// The tones that the disk driver has recorded to their end: those followed by a gap of silence.
QList<PlayedSound::Tone> endedTones(const QString& file)
{
    constexpr qsizetype gapFrames = AudioOutput::rate / 50;
    const PlayedSound played = PlayedSound::fromFile(file);
    const qsizetype frames = played.bytes().size() / AudioOutput::frameBytes;
    QList<PlayedSound::Tone> tones = played.tones();
    while (!tones.isEmpty() &&
           tones.constLast().firstFrame + tones.constLast().frames + gapFrames > frames) {
        tones.removeLast();
    }
    return tones;
}

// A session bus of the test's own, as a desktop session has one, listening in `folder`: its
// address, or nothing when it did not start.
std::optional<QString> startSessionBus(QProcess& daemon, const QString& folder)
{
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--nofork"),
                  QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1"),
                  QStringLiteral("--address=unix:path=") + folder + QStringLiteral("/bus")});
    if (!daemon.waitForStarted(busMs) || !daemon.waitForReadyRead(busMs)) {
        return std::nullopt;
    }
    return QString::fromLocal8Bit(daemon.readLine()).trimmed();
}

// The connections to the bus at `address` but the one this asks on, by their unique names.
QStringList otherConnections(const QString& address)
{
    const QString probeName = QStringLiteral("probe");
    QStringList others;
    {
        const QDBusConnection probe = QDBusConnection::connectToBus(address, probeName);
        const QStringList names = probe.interface()->registeredServiceNames().value();
        for (const QString& name : names) {
            if (name.startsWith(u':') && name != probe.baseService()) {
                others.append(name);
            }
        }
    }
    QDBusConnection::disconnectFromBus(probeName);
    return others;
}

// What is wrong with the error box as the screen shows it, or nothing: its face is the window's
// face colour, and its message is a line of dark text across the upper half of it.
QString errorBoxFault(const QImage& box, QRgb face)
{
    constexpr int darkest = 96;
    qsizetype facePixels = 0;
    int textLeft = box.width();
    int textRight = -1;
    for (int y = 0; y < box.height(); ++y) {
        for (int x = 0; x < box.width(); ++x) {
            const QRgb pixel = box.pixel(x, y);
            facePixels += pixel == face ? 1 : 0;
            if (y < box.height() / 2 &&
                qMax(qMax(qRed(pixel), qGreen(pixel)), qBlue(pixel)) < darkest) {
                textLeft = qMin(textLeft, x);
                textRight = qMax(textRight, x);
            }
        }
    }
    const qsizetype pixels = qsizetype{box.width()} * box.height();
    if (facePixels * 2 < pixels) {
        return QStringLiteral("the face colour covers %1 of %2 pixels").arg(facePixels).arg(pixels);
    }
    const int textWidth = qMax(0, textRight - textLeft + 1);
    if (textWidth * 2 < box.width()) {
        return QStringLiteral("dark text spans %1 of %2 columns").arg(textWidth).arg(box.width());
    }
    return {};
}
} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

    enum class Prompts { None, Tones };

    // Copies the program into `folder`, with a tone prompt per digit unless `prompts` is None,
    // and starts the copy there with its sound recorded beside it and `environment` added to the
    // desktop's: the summary button's middle in its window. A failure is the current test's.
    static std::optional<QPoint> startCopy(XDesktop& desktop, const QString& folder,
                                           Prompts prompts,
                                           const QProcessEnvironment& environment = {});

private Q_SLOTS:
    void initTestCase();
    void freshStartCountsAfterTabTab();
    void burstIsCountedExactly();
    void promptsComeFromTheExecutablesFolder();
    void missingPromptShowsTheErrorBox();
    void sessionBusSeesOneConnection();
    void startedWithUnusualStandardStreams_data();
    void startedWithUnusualStandardStreams();
};

std::optional<QPoint> TestEndToEnd::startCopy(XDesktop& desktop, const QString& folder,
                                              Prompts prompts,
                                              const QProcessEnvironment& environment)
{
    const std::optional<QString> program = copyProgram(folder);
    if (!program || (prompts == Prompts::Tones && !writePrompts(folder, 300.0))) {
        QTest::qFail("cannot copy the program with its prompts", __FILE__, __LINE__);
        return std::nullopt;
    }
    QProcessEnvironment programEnvironment = soundTo(folder + QStringLiteral("/played.raw"));
    programEnvironment.insert(environment);
    if (!desktop.isRunning() ||
        !desktop.startProgram(*program, folder, programEnvironment, mainTitle)) {
        QTest::qFail(desktop.why(), __FILE__, __LINE__);
        return std::nullopt;
    }
    const std::optional<QPoint> page = waitForPage(desktop);
    if (!page) {
        QTest::qFail("the window showed no control panel", __FILE__, __LINE__);
        return std::nullopt;
    }
    return summaryButton(*page);
}

void TestEndToEnd::initTestCase()
{
    if (const QString tool = XDesktop::missingTool(); !tool.isEmpty()) {
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
    }
}

void TestEndToEnd::freshStartCountsAfterTabTab()
{
    const QTemporaryDir folder;
    XDesktop desktop;
    const std::optional<QPoint> summaryButton = startCopy(desktop, folder.path(), Prompts::Tones);
    if (QTest::currentTestFailed()) {
        return;
    }

    // The focus starts on the page's tab, where a keypad stroke counts nothing.
    QVERIFY2(desktop.key({QStringLiteral("KP_7")}), desktop.why());
    QVERIFY2(desktop.click(*summaryButton), desktop.why());
    QCOMPARE(copiedAfter(desktop, {}, clipboardMs), startSummary);

    QVERIFY2(desktop.key({QStringLiteral("Tab"), QStringLiteral("Tab")}), desktop.why());
    for (int stroke = 0; stroke < 3; ++stroke) {
        QVERIFY2(desktop.key({QStringLiteral("KP_7")}), desktop.why());
    }
    QVERIFY2(desktop.click(*summaryButton), desktop.why());
    QCOMPARE(copiedAfter(desktop, startSummary, clipboardMs), summaryWith(7, 3));

    QVERIFY2(desktop.closeWindow(), desktop.why());
    const std::optional<int> status = desktop.exitStatus();
    QVERIFY2(status, desktop.why());
    QCOMPARE(*status, 0);
}

void TestEndToEnd::burstIsCountedExactly()
{
    const QTemporaryDir folder;
    XDesktop desktop;
    const std::optional<QPoint> summaryButton = startCopy(desktop, folder.path(), Prompts::Tones);
    if (QTest::currentTestFailed()) {
        return;
    }
    QVERIFY2(desktop.key({QStringLiteral("Tab"), QStringLiteral("Tab")}), desktop.why());

    const QStringList strokes(strokesPerCall, QStringLiteral("KP_1"));
    QElapsedTimer elapsed;
    elapsed.start();
    for (int sent = 0; sent < burstStrokes; sent += strokesPerCall) {
        QVERIFY2(desktop.key(strokes), desktop.why());
    }
    const qint64 sentMs = elapsed.elapsed();
    QVERIFY2(desktop.click(*summaryButton), desktop.why());
    const QString copied = copiedAfter(desktop, {}, burstMs);
    qInfo("%d strokes sent in %lld ms, copied after %lld ms", burstStrokes, sentMs,
          elapsed.elapsed());
    QCOMPARE(copied, summaryWith(1, burstStrokes));
}

void TestEndToEnd::promptsComeFromTheExecutablesFolder()
{
    const QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Zähler mit Leerzeichen"));
    const std::optional<QString> program = copyProgram(folder);
    QVERIFY(program);
    QVERIFY(writePrompts(folder, 300.0));
    const QString workingDirectory = root.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(workingDirectory));
    QVERIFY(writePrompts(workingDirectory, 2000.0));
    const QString played = root.filePath(QStringLiteral("played.raw"));
    XDesktop desktop;
    QVERIFY2(desktop.isRunning(), desktop.why());
    QVERIFY2(desktop.startProgram(*program, workingDirectory, soundTo(played), mainTitle),
             desktop.why());
    QVERIFY2(desktop.key({QStringLiteral("Tab"), QStringLiteral("Tab")}), desktop.why());

    // Each prompt is let to end before the next stroke, which would cut it off.
    QVERIFY2(desktop.key({QStringLiteral("KP_3")}), desktop.why());
    QTRY_COMPARE_WITH_TIMEOUT(endedTones(played).size(), 1, soundMs);
    QVERIFY2(desktop.key({QStringLiteral("KP_8")}), desktop.why());
    QTRY_COMPARE_WITH_TIMEOUT(endedTones(played).size(), 2, soundMs);

    const QList<PlayedSound::Tone> tones = endedTones(played);
    for (int index = 0; index < 2; ++index) {
        const PlayedSound::Tone& tone = tones.at(index);
        const double expectedHz = promptTone(300.0, index == 0 ? 3 : 8).leftHz;
        QVERIFY2(qAbs(tone.left.hz - expectedHz) < expectedHz / 100,
                 qPrintable(QString::number(tone.left.hz)));
        QVERIFY2(qAbs(tone.right.hz - expectedHz) < expectedHz / 100,
                 qPrintable(QString::number(tone.right.hz)));
        QVERIFY2(qAbs(tone.seconds() - promptSeconds) < 0.005,
                 qPrintable(QString::number(tone.seconds())));
    }
}

void TestEndToEnd::missingPromptShowsTheErrorBox()
{
    const QTemporaryDir folder;
    XDesktop desktop;
    const std::optional<QPoint> summaryButton = startCopy(desktop, folder.path(), Prompts::None);
    if (QTest::currentTestFailed()) {
        return;
    }
    const std::optional<QImage> window = desktop.screenshot();
    QVERIFY2(window, desktop.why());
    const QPoint page = *summaryButton - endToEnd::summaryButton(QPoint());
    const QRgb face = window->pixel(page + barePage);

    QVERIFY2(desktop.key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("KP_5")}),
             desktop.why());
    const std::optional<X11Window> box = desktop.shownWindow(applicationTitle);
    QVERIFY2(box, desktop.why());
    // Lying wholly over the main window, the box is seen there as itself, not the window below.
    const std::optional<X11Window> mainWindow = desktop.x11Window();
    QVERIFY(mainWindow);
    const QRect mainOnScreen(mainWindow->position().value_or(QPoint()),
                             mainWindow->size().value_or(QSize()));
    const QRect boxOnScreen(box->position().value_or(QPoint()), box->size().value_or(QSize()));
    QVERIFY2(mainOnScreen.contains(boxOnScreen), "the box does not lie wholly over the window");
    QTRY_COMPARE_WITH_TIMEOUT(errorBoxFault(box->onScreen().value_or(QImage()), face), QString(),
                              paintMs);

    QVERIFY2(desktop.focusWindow(applicationTitle), desktop.why());
    QVERIFY2(desktop.key({QStringLiteral("Return")}), desktop.why());
    QTRY_COMPARE_WITH_TIMEOUT(desktop.isShown(applicationTitle).value_or(true), false, clipboardMs);

    // The stroke was counted before its prompt failed, and the program goes on.
    QVERIFY2(desktop.click(*summaryButton), desktop.why());
    QCOMPARE(copiedAfter(desktop, {}, clipboardMs), summaryWith(5, 1));
}

// The accessibility bridge's connection to the session bus is made while the window starts, on a
// thread of the program's own: the bus sees one connection of the program, which counts and ends
// as without a bus. SDL's own drivers, through which the other cases record the prompts, make a
// connection of SDL's when they start: here prompts go to the desktop's sound server, of which the
// test runs none.
void TestEndToEnd::sessionBusSeesOneConnection()
{
    const QTemporaryDir folder;
    QProcess daemon;
    const std::optional<QString> address = startSessionBus(daemon, folder.path());
    QVERIFY2(address, "dbus-daemon did not start");
    QProcessEnvironment bus;
    bus.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), *address);
    bus.insert(QStringLiteral("SDL_AUDIODRIVER"), QString());
    XDesktop desktop;
    const std::optional<QPoint> summaryButton =
        startCopy(desktop, folder.path(), Prompts::Tones, bus);
    if (QTest::currentTestFailed()) {
        return;
    }

    QCOMPARE(otherConnections(*address).size(), 1);
    QVERIFY2(desktop.key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("KP_4")}),
             desktop.why());
    QVERIFY2(desktop.click(*summaryButton), desktop.why());
    QCOMPARE(copiedAfter(desktop, {}, clipboardMs), summaryWith(4, 1));
    QVERIFY2(desktop.closeWindow(), desktop.why());
    const std::optional<int> status = desktop.exitStatus();
    QVERIFY2(status, desktop.why());
    QCOMPARE(*status, 0);
    QTRY_COMPARE_WITH_TIMEOUT(otherConnections(*address).size(), 0, busMs);
    daemon.terminate();
    QVERIFY(daemon.waitForFinished(busMs));
}

void TestEndToEnd::startedWithUnusualStandardStreams_data()
{
    // How a launcher starts the program beside it; the launcher's exit status is the program's.
    QTest::addColumn<QByteArray>("launcher");
    QTest::newRow("output and error closed")
        << QByteArray("exec \"$(dirname \"$0\")/quorvik\" >&- 2>&-\n");
    QTest::newRow("error a pipe nobody reads")
        << QByteArray("\"$(dirname \"$0\")/quorvik\" 2>&1 | true\nexit \"${PIPESTATUS[0]}\"\n");
}

// Launchers start programs with standard output and error closed, or on a pipe whose reader has
// gone: the program counts and ends as usual, at every launch. The toolkit is asked to tell of its
// plugins, so that a library writes to standard error also after the display's connection is open,
// whatever the sound path says.
void TestEndToEnd::startedWithUnusualStandardStreams()
{
    QFETCH(QByteArray, launcher);
    const QTemporaryDir folder;
    const std::optional<QString> program = copyProgram(folder.path());
    QVERIFY(program && writePrompts(folder.path(), 300.0));
    QFile script(folder.filePath(QStringLiteral("launch")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    QVERIFY(script.write("#!/bin/bash\n" + launcher) > 0);
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment environment = soundTo(folder.filePath(QStringLiteral("played.raw")));
    environment.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));

    XDesktop desktop;
    QVERIFY2(desktop.isRunning(), desktop.why());
    for (int launch = 1; launch <= launches; ++launch) {
        QVERIFY2(desktop.startProgram(script.fileName(), folder.path(), environment, mainTitle),
                 desktop.why());
        const std::optional<QPoint> page = waitForPage(desktop);
        QVERIFY2(page, "the window showed no page");
        QVERIFY2(desktop.key(QStringList(2, QStringLiteral("Tab")) +
                             QStringList(launch, QStringLiteral("KP_7"))),
                 desktop.why());
        QVERIFY2(desktop.click(summaryButton(*page)), desktop.why());
        QCOMPARE(copiedAfter(desktop, {}, clipboardMs), summaryWith(7, launch));
        QVERIFY2(desktop.closeWindow(), desktop.why());
        const std::optional<int> status = desktop.exitStatus();
        QVERIFY2(status, desktop.why());
        QCOMPARE(*status, 0);
    }
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
