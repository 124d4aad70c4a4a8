// The built program as a user has it: on an X server, driven by real key strokes and mouse
// clicks, read back through the clipboard and the sound it made.
//
// Each case copies the program into a folder of its own, beside the voice prompts it is to play,
// and starts the copy on a desktop of its own.

#include "AudioOutput.h"
#include "DesktopFixture.h"
#include "PlayedSound.h"
#include "ToneFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <optional>

namespace {
const QString mainTitle = QStringLiteral("Quorvik (V:20161010)");
const QString errorBoxTitle = QStringLiteral("Quorvik (V:20160709)");
const QString programName = QStringLiteral("quorvik");
const QString startSummary = QStringLiteral("=0, =0, =0, =0, =0, =0, =0, =0, =0");
constexpr int paintMs = 20000;
constexpr int clipboardMs = 20000;
constexpr int soundMs = 20000;
constexpr int burstStrokes = 10000;
constexpr int strokesPerCall = 1000;
// Strokes are counted as fast as they come, but a slow machine may take its time over them.
constexpr int burstMs = 120000;
constexpr double promptSeconds = 0.2;

// Where the summary button lies: inside the control panel, which lies inside the page.
constexpr QRect controlPanelInPage{663, 329, 140, 150};
constexpr QRect summaryButtonInPanel{11, 114, 120, 30};
// A row of the window through the control panel, whatever the height of the page's tab, and the
// column where the bare page right of the tiles begins.
constexpr int rowThroughPanel = 420;
constexpr int rightOfTiles = 640;
// Below the page's tab and the line at the top of the page.
constexpr int belowTopLine = 40;

// The summary button's middle in the window. The page's place in the window depends on the
// height of its tab, which depends on the fonts, so it is measured on the window's picture: the
// page is bare right of the tiles and below its top line, up to the control panel's edge.
std::optional<QPoint> summaryButtonIn(const QImage& window)
{
    const QRgb page = window.pixel(rightOfTiles, rowThroughPanel);
    int left = rightOfTiles;
    while (left < window.width() && window.pixel(left, rowThroughPanel) == page) {
        ++left;
    }
    const int column = left + controlPanelInPage.width() / 2;
    if (column >= window.width()) {
        return std::nullopt;
    }
    int top = belowTopLine;
    while (top < window.height() && window.pixel(column, top) == page) {
        ++top;
    }
    if (top == window.height()) {
        return std::nullopt;
    }
    return QPoint(left, top) + summaryButtonInPanel.center();
}

// The summary button's middle, as soon as the window shows it.
std::optional<QPoint> waitForSummaryButton(DesktopFixture& desktop)
{
    const QDeadlineTimer deadline(paintMs);
    do {
        const std::optional<QImage> picture = desktop.screenshot();
        if (!picture) {
            qWarning("%s", desktop.why());
        } else if (const std::optional<QPoint> button = summaryButtonIn(*picture)) {
            return button;
        }
        QTest::qWait(100);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

// A prompt per digit: a tone of `baseHz` + 100 Hz times the digit.
ToneFile promptTone(double baseHz, int digit)
{
    const double hz = baseHz + 100.0 * digit;
    return ToneFile{.leftHz = hz, .rightHz = hz, .seconds = promptSeconds};
}

bool writePrompts(const QString& folder, double baseHz)
{
    for (int digit = 1; digit <= 9; ++digit) {
        if (!promptTone(baseHz, digit).write(folder + QStringLiteral("/%1.wav").arg(digit))) {
            return false;
        }
    }
    return true;
}

// The built program with its sound module, copied into `folder`; the path of the copy.
std::optional<QString> copyProgram(const QString& folder)
{
    const QString copy = folder + u'/' + programName;
    const QString module = QStringLiteral(QUORVIK_SOUND_MODULE);
    if (!QDir().mkpath(folder) || !QFile::copy(QStringLiteral(QUORVIK_EXECUTABLE), copy) ||
        !QFile::copy(module, folder + u'/' + QFileInfo(module).fileName())) {
        return std::nullopt;
    }
    return copy;
}

QProcessEnvironment soundTo(const QString& file)
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
    environment.insert(QStringLiteral("SDL_DISKAUDIOFILE"), file);
    return environment;
}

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

// What the program copied last: the clipboard as soon as it holds something other than `before`.
// A click is handled after every stroke sent before it, so the first change is the final one.
QString copiedAfter(DesktopFixture& desktop, const QString& before, int timeoutMs)
{
    QString text;
    const bool changed = QTest::qWaitFor(
        [&] {
            text = desktop.clipboard().value_or(QString());
            return text != before;
        },
        timeoutMs);
    if (!changed) {
        qWarning("nothing new on the clipboard within %d ms", timeoutMs);
    }
    return text;
}

// The summary line of unnamed tiles, all at zero but the one of `digit`.
QString summaryWith(int digit, int count)
{
    constexpr std::array keypadOrder{7, 8, 9, 4, 5, 6, 1, 2, 3};
    QStringList entries;
    for (const int tile : keypadOrder) {
        entries.append(u'=' + QString::number(tile == digit ? count : 0));
    }
    return entries.join(QStringLiteral(", "));
}
} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

    enum class Prompts { None, Tones };

    // Copies the program into `folder`, with a tone prompt per digit unless `prompts` is None,
    // and starts the copy there with its sound recorded beside it: the summary button's middle
    // in its window. A failure is the current test's.
    static std::optional<QPoint> startCopy(DesktopFixture& desktop, const QString& folder,
                                           Prompts prompts);

private Q_SLOTS:
    void initTestCase();
    void freshStartCountsAfterTabTab();
    void burstIsCountedExactly();
    void promptsComeFromTheExecutablesFolder();
    void missingPromptShowsTheErrorBox();
};

std::optional<QPoint> TestEndToEnd::startCopy(DesktopFixture& desktop, const QString& folder,
                                              Prompts prompts)
{
    const std::optional<QString> program = copyProgram(folder);
    if (!program || (prompts == Prompts::Tones && !writePrompts(folder, 300.0))) {
        QTest::qFail("cannot copy the program with its prompts", __FILE__, __LINE__);
        return std::nullopt;
    }
    if (!desktop.isRunning() ||
        !desktop.startProgram(*program, folder, soundTo(folder + QStringLiteral("/played.raw")),
                              mainTitle)) {
        QTest::qFail(desktop.why(), __FILE__, __LINE__);
        return std::nullopt;
    }
    std::optional<QPoint> summaryButton = waitForSummaryButton(desktop);
    if (!summaryButton) {
        QTest::qFail("the window showed no control panel", __FILE__, __LINE__);
    }
    return summaryButton;
}

void TestEndToEnd::initTestCase()
{
    if (const QString tool = DesktopFixture::missingTool(); !tool.isEmpty()) {
        QSKIP(qPrintable(tool + QStringLiteral(" is not installed")));
    }
}

void TestEndToEnd::freshStartCountsAfterTabTab()
{
    const QTemporaryDir folder;
    DesktopFixture desktop;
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
    DesktopFixture desktop;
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
    DesktopFixture desktop;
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
    DesktopFixture desktop;
    const std::optional<QPoint> summaryButton = startCopy(desktop, folder.path(), Prompts::None);
    if (QTest::currentTestFailed()) {
        return;
    }

    QVERIFY2(desktop.key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("KP_5")}),
             desktop.why());
    QVERIFY2(desktop.focusWindow(errorBoxTitle), desktop.why());
    QVERIFY2(desktop.key({QStringLiteral("Return")}), desktop.why());
    QTRY_COMPARE_WITH_TIMEOUT(desktop.isShown(errorBoxTitle).value_or(true), false, clipboardMs);

    // The stroke was counted before its prompt failed, and the program goes on.
    QVERIFY2(desktop.click(*summaryButton), desktop.why());
    QCOMPARE(copiedAfter(desktop, {}, clipboardMs), summaryWith(5, 1));
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
