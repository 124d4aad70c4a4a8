// Keypad strokes on the real main window, timed inside the process. The window runs on the X
// server named by DISPLAY (xcb) with the real voice prompt player, whose device is SDL's disk
// driver writing to SOUND_FILE. Strokes enter through the window as the windowing system
// delivers them (QTest on the QWindow), after a click on the start button has given the capture
// box the focus.
//
//   quorvik_bench_strokes latency PROMPT_FOLDER SOUND_FILE
//       10,000 strokes in each of four series: voice on or off, each onto a tile already lime
//       from the stroke before it or onto a tile at rest (its flash ended, as the flash timer
//       ends it). Key press delivered to the capture box until the window's repaint has been
//       flushed; the key-down pause of the voice-on strokes.
//   quorvik_bench_strokes sustained PROMPT_FOLDER SOUND_FILE
//       100,000 strokes as fast as they are handled; the counts, the rate, resident memory.
//   quorvik_bench_strokes prompts SOUND_FILE
//       Prompts of 1 s of 48 kHz stereo 16-bit tone: the key-down pause, and the time from the
//       stroke to the prompt's first sample reaching the device.
//
// Prints rows of the benchmark table (benchmark, figure, goal, met, tab-separated) on standard
// output and details on standard error.

#include "AudioOutput.h"
#include "NativePath.h"
#include "TForm_Master.h"
#include "ToneFile.h"
#include "VoicePromptPlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int latencyStrokes = 10'000;
constexpr int sustainedStrokes = 100'000;
constexpr int promptStrokes = 200;
constexpr int warmUpStrokes = 100;
constexpr double latencyGoalMs = 1.0;
constexpr double keyDownGoalMs = 1.0;
constexpr double firstSampleGoalMs = 20.0;
constexpr double growthGoalMiB = 1.0;
constexpr auto waitLimit = 5s;

[[noreturn]] void fail(const QString& why)
{
    throw std::runtime_error(why.toStdString());
}

double ms(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The value at fraction `share` of the sorted values: 0.5 the median, 0.99 the 99th percentile.
double percentile(std::vector<double> values, double share)
{
    std::ranges::sort(values);
    const auto rank =
        static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values.at(std::max<std::size_t>(rank, 1) - 1);
}

QString fixed(double value, int decimals = 3)
{
    return QString::number(value, 'f', decimals);
}

// A row of the table; a figure without a goal has no verdict.
void row(const QString& benchmark, const QString& figure, const QString& goal,
         std::optional<bool> met)
{
    const char* verdict = !met ? "-" : *met ? "yes" : "no";
    std::printf("%s\t%s\t%s\t%s\n", qPrintable(benchmark), qPrintable(figure), qPrintable(goal),
                verdict);
    std::fflush(stdout);
}

// Times the two deliveries that bound a stroke: the key press to the capture box, and the
// window's update request, whose handling paints the changed controls and flushes the window's
// backing store to the X server.
class TimingApplication final : public QApplication {
public:
    using QApplication::QApplication;

    void watch(const QObject* captureBox, const QObject* window)
    {
        captureBox_ = captureBox;
        window_ = window;
    }

    bool notify(QObject* receiver, QEvent* event) override
    {
        if (receiver == captureBox_ && event->type() == QEvent::KeyPress) {
            keyIn_ = Clock::now();
            const bool handled = QApplication::notify(receiver, event);
            keyOut_ = Clock::now();
            ++keyPresses_;
            return handled;
        }
        if (receiver == window_ && event->type() == QEvent::UpdateRequest) {
            const bool handled = QApplication::notify(receiver, event);
            flushed_ = Clock::now();
            ++repaints_;
            return handled;
        }
        return QApplication::notify(receiver, event);
    }

    [[nodiscard]] Clock::time_point keyIn() const { return keyIn_; }
    [[nodiscard]] Clock::time_point keyOut() const { return keyOut_; }
    [[nodiscard]] Clock::time_point flushed() const { return flushed_; }
    [[nodiscard]] long long keyPresses() const { return keyPresses_; }
    [[nodiscard]] long long repaints() const { return repaints_; }

private:
    const QObject* captureBox_ = nullptr;
    const QObject* window_ = nullptr;
    Clock::time_point keyIn_;
    Clock::time_point keyOut_;
    Clock::time_point flushed_;
    long long keyPresses_ = 0;
    long long repaints_ = 0;
};

TimingApplication& app()
{
    return *static_cast<TimingApplication*>(QCoreApplication::instance());
}

// Handles events until `done` holds.
void processUntil(const std::function<bool()>& done, const char* what)
{
    const auto deadline = Clock::now() + waitLimit;
    while (!done()) {
        if (Clock::now() > deadline) {
            fail(QStringLiteral("timed out waiting for ") + QString::fromLatin1(what));
        }
        QCoreApplication::processEvents();
    }
}

void waitForRepaint(long long repaintsBefore)
{
    processUntil([repaintsBefore] { return app().repaints() > repaintsBefore; }, "a repaint");
}

struct Stroke {
    Clock::time_point keyIn;
    Clock::time_point keyOut;
    Clock::time_point flushed;

    [[nodiscard]] double latencyMs() const { return ms(flushed - keyIn); }
    [[nodiscard]] double keyDownMs() const { return ms(keyOut - keyIn); }
};

// The main window as the program makes it, its prompts from `promptFolder`, shown and activated
// as a window manager would, with the capture box focused by a click on the start button.
class BenchWindow {
public:
    explicit BenchWindow(const QString& promptFolder)
        : window_(std::make_unique<VoicePromptPlayer>(
              [folder = nativePath(promptFolder)] { return folder; }))
    {
        window_.show();
        window_.activateWindow();
        if (!QTest::qWaitForWindowExposed(&window_) || !QTest::qWaitForWindowActive(&window_)) {
            fail(QStringLiteral("the window was not shown and activated"));
        }
        click(find<QWidget>(QStringLiteral("SpeedButton_StartCount")));
        auto* captureBox = find<QLineEdit>(QStringLiteral("Edit_TempKeyType"));
        processUntil([captureBox] { return captureBox->hasFocus(); }, "the capture box's focus");
        app().watch(captureBox, &window_);
    }

    [[nodiscard]] const TForm_Master& window() const { return window_; }

    template <typename T> [[nodiscard]] T* find(const QString& objectName) const
    {
        T* found = window_.findChild<T*>(objectName);
        if (found == nullptr) {
            fail(QStringLiteral("no control named ") + objectName);
        }
        return found;
    }

    [[nodiscard]] QString countOf(int digit) const
    {
        return find<QLabel>(QStringLiteral("Label_TotalCount_Key%1").arg(digit))->text();
    }

    void click(const QWidget* widget) const
    {
        QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, {},
                          widget->mapTo(&window_, widget->rect().center()));
    }

    void switchVoiceOff()
    {
        for (int digit = 1; digit <= 9; ++digit) {
            click(find<QToolButton>(QStringLiteral("SpeedButton_Voice_Key%1").arg(digit)));
            if (window_.board().tile(digit).isVoiceOn()) {
                fail(QStringLiteral("the voice button did not switch the voice off"));
            }
        }
    }

    // Ends the tile's flash as its flash timer does, and waits until the window shows it.
    void restTile(int digit) const
    {
        CounterTile& tile = window_.board().tile(digit);
        if (tile.isFlashing()) {
            const long long before = app().repaints();
            tile.endFlash();
            waitForRepaint(before);
        }
    }

    // Press, until the repaint is flushed; then the release.
    [[nodiscard]] Stroke stroke(int digit) const
    {
        const auto key = static_cast<Qt::Key>(Qt::Key_0 + digit);
        const long long keyPresses = app().keyPresses();
        const long long repaints = app().repaints();
        QTest::keyPress(window_.windowHandle(), key, Qt::KeypadModifier);
        if (app().keyPresses() != keyPresses + 1) {
            fail(QStringLiteral("the key press did not reach the capture box"));
        }
        waitForRepaint(repaints);
        const Stroke timed{app().keyIn(), app().keyOut(), app().flushed()};
        QTest::keyRelease(window_.windowHandle(), key, Qt::KeypadModifier);
        return timed;
    }

private:
    TForm_Master window_;
};

int digitOf(int strokeNumber)
{
    return strokeNumber % 9 + 1;
}

long long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read /proc/self/status"));
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').front().toLongLong();
        }
    }
    fail(QStringLiteral("no VmRSS in /proc/self/status"));
}

void latencyRows(const QString& series, const std::vector<Stroke>& strokes)
{
    std::vector<double> latencies;
    std::ranges::transform(strokes, std::back_inserter(latencies), &Stroke::latencyMs);
    const double p50 = percentile(latencies, 0.5);
    const double p99 = percentile(latencies, 0.99);
    std::fprintf(stderr, "latency %s: p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", qPrintable(series),
                 p50, p99, percentile(latencies, 1.0));
    row(QStringLiteral("3. Stroke latency, key to repaint flushed, ") + series +
            QStringLiteral(" (%1 strokes): p50 / p99").arg(strokes.size()),
        fixed(p50) + QStringLiteral(" ms / ") + fixed(p99) + QStringLiteral(" ms"),
        QStringLiteral("p99 <= %1 ms").arg(latencyGoalMs), p99 <= latencyGoalMs);
}

void keyDownRow(const QString& prompt, const std::vector<Stroke>& strokes)
{
    std::vector<double> pauses;
    std::ranges::transform(strokes, std::back_inserter(pauses), &Stroke::keyDownMs);
    const double p99 = percentile(pauses, 0.99);
    row(QStringLiteral("5. Key-down pause, ") + prompt +
            QStringLiteral(" (%1 strokes): p50 / p99 / max").arg(strokes.size()),
        fixed(percentile(pauses, 0.5)) + QStringLiteral(" ms / ") + fixed(p99) +
            QStringLiteral(" ms / ") + fixed(percentile(pauses, 1.0)) + QStringLiteral(" ms"),
        QStringLiteral("p99 < %1 ms").arg(keyDownGoalMs), p99 < keyDownGoalMs);
}

std::vector<Stroke> series(const BenchWindow& window, bool fromRest)
{
    std::vector<Stroke> strokes;
    strokes.reserve(latencyStrokes);
    for (int number = 0; number < latencyStrokes; ++number) {
        if (fromRest) {
            window.restTile(digitOf(number));
        }
        strokes.push_back(window.stroke(digitOf(number)));
    }
    return strokes;
}

// How a prompt file stores its sound, e.g. "22.05 kHz mono 16-bit", read from its format chunk.
QString formatOf(const QString& path)
{
    QFile file(path);
    const QByteArray wav = file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
    const qsizetype chunk = wav.indexOf("fmt ");
    if (chunk < 0 || wav.size() < chunk + 24) {
        fail(QStringLiteral("no format chunk in ") + path);
    }
    const auto field = [&wav, chunk](qsizetype offset, int bytes) {
        int value = 0;
        for (int i = bytes - 1; i >= 0; --i) {
            value = value * 256 + static_cast<unsigned char>(wav.at(chunk + offset + i));
        }
        return value;
    };
    const int channels = field(10, 2);
    const QString layout = channels == 1   ? QStringLiteral("mono")
                           : channels == 2 ? QStringLiteral("stereo")
                                           : QStringLiteral("%1 channels").arg(channels);
    return QStringLiteral("%1 kHz %2 %3-bit")
        .arg(field(12, 4) / 1000.0)
        .arg(layout)
        .arg(field(22, 2));
}

int latency(const QString& promptFolder)
{
    const QString shipped =
        QStringLiteral("shipped prompts, ") + formatOf(promptFolder + QStringLiteral("/1.wav"));
    BenchWindow window(promptFolder);
    for (int number = 0; number < warmUpStrokes; ++number) {
        (void)window.stroke(digitOf(number));
    }
    const std::vector<Stroke> voiceInRow = series(window, false);
    const std::vector<Stroke> voiceFromRest = series(window, true);
    window.switchVoiceOff();
    const std::vector<Stroke> silentInRow = series(window, false);
    const std::vector<Stroke> silentFromRest = series(window, true);

    latencyRows(QStringLiteral("voice on (") + shipped + QStringLiteral("), tile already lime"),
                voiceInRow);
    latencyRows(QStringLiteral("voice on (") + shipped + QStringLiteral("), tile at rest"),
                voiceFromRest);
    latencyRows(QStringLiteral("voice off, tile already lime"), silentInRow);
    latencyRows(QStringLiteral("voice off, tile at rest"), silentFromRest);
    std::vector<Stroke> voiced = voiceInRow;
    voiced.insert(voiced.end(), voiceFromRest.begin(), voiceFromRest.end());
    keyDownRow(shipped, voiced);
    std::vector<double> silentPauses;
    std::ranges::transform(silentInRow, std::back_inserter(silentPauses), &Stroke::keyDownMs);
    std::fprintf(stderr, "key-down pause with the voice off: p50 %.3f ms, p99 %.3f ms\n",
                 percentile(silentPauses, 0.5), percentile(silentPauses, 0.99));
    return 0;
}

int sustained(const QString& promptFolder)
{
    BenchWindow window(promptFolder);
    std::array<int, 10> sent{};
    const long long residentAtStart = residentKiB();
    for (int number = 0; number < warmUpStrokes; ++number) {
        (void)window.stroke(digitOf(number));
        ++sent.at(static_cast<std::size_t>(digitOf(number)));
    }
    const long long residentBefore = residentKiB();
    const long long repaintsBefore = app().repaints();
    QWindow* handle = window.window().windowHandle();
    QElapsedTimer elapsed;
    elapsed.start();
    for (int number = 0; number < sustainedStrokes; ++number) {
        QTest::keyClick(handle, static_cast<Qt::Key>(Qt::Key_0 + digitOf(number)),
                        Qt::KeypadModifier);
        QCoreApplication::processEvents();
        ++sent.at(static_cast<std::size_t>(digitOf(number)));
    }
    const double seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
    const long long residentAfter = residentKiB();

    bool exact = true;
    for (int digit = 1; digit <= 9; ++digit) {
        const QString shown = window.countOf(digit);
        const int expected = sent.at(static_cast<std::size_t>(digit));
        std::fprintf(stderr, "sustained: tile %d shows %s after %d strokes\n", digit,
                     qPrintable(shown), expected);
        exact = exact && shown == QString::number(expected);
    }
    std::fprintf(stderr,
                 "sustained: %lld repaints for %d strokes; resident %lld KiB at start, %lld KiB "
                 "after %d warm-up strokes, %lld KiB after\n",
                 app().repaints() - repaintsBefore, sustainedStrokes, residentAtStart,
                 residentBefore, warmUpStrokes, residentAfter);
    row(QStringLiteral("4. Sustained counting: %1 strokes (voice on), every count exact")
            .arg(sustainedStrokes),
        exact ? QStringLiteral("exact") : QStringLiteral("WRONG"), QStringLiteral("exact"), exact);
    row(QStringLiteral("4. Sustained counting: strokes per second"),
        fixed(sustainedStrokes / seconds, 0), QStringLiteral("-"), std::nullopt);
    const double growthMiB = static_cast<double>(residentAfter - residentBefore) / 1024.0;
    row(QStringLiteral("4. Sustained counting: resident memory before / after (growth)"),
        fixed(static_cast<double>(residentBefore) / 1024.0, 1) + QStringLiteral(" MiB / ") +
            fixed(static_cast<double>(residentAfter) / 1024.0, 1) + QStringLiteral(" MiB (") +
            fixed(growthMiB * 1024.0, 0) + QStringLiteral(" KiB)"),
        QStringLiteral("growth < %1 MiB").arg(growthGoalMiB), growthMiB < growthGoalMiB);
    return 0;
}

// When the disk driver's file grew, and to what size. The driver writes one buffer of the device
// per period through stdio, which hands the file system a full stdio buffer at the write that no
// longer fits into it: the file reaching `bytes` is the moment the device took the frame that
// starts at `bytes`.
struct Growth {
    Clock::time_point when;
    qint64 bytes;
};

// Watches the file's growth from a thread of its own until it is destroyed.
class GrowthWatch {
public:
    explicit GrowthWatch(const QString& path)
        : path_(path)
        , inotify_(inotify_init1(IN_CLOEXEC))
    {
        if (inotify_ < 0 ||
            inotify_add_watch(inotify_, QFile::encodeName(path).constData(), IN_MODIFY) < 0) {
            fail(QStringLiteral("cannot watch ") + path);
        }
        thread_ = std::jthread([this](const std::stop_token& stop) { watch(stop); });
    }
    GrowthWatch(const GrowthWatch&) = delete;
    GrowthWatch& operator=(const GrowthWatch&) = delete;
    GrowthWatch(GrowthWatch&&) = delete;
    GrowthWatch& operator=(GrowthWatch&&) = delete;
    ~GrowthWatch()
    {
        thread_.request_stop();
        thread_.join();
        close(inotify_);
    }

    [[nodiscard]] std::vector<Growth> growths()
    {
        const std::scoped_lock lock(mutex_);
        return growths_;
    }

private:
    void watch(const std::stop_token& stop)
    {
        pollfd ready{inotify_, POLLIN, 0};
        std::array<char, 4096> events{};
        qint64 last = 0;
        while (!stop.stop_requested()) {
            if (poll(&ready, 1, 20) <= 0 || read(inotify_, events.data(), events.size()) <= 0) {
                continue;
            }
            const auto when = Clock::now();
            const qint64 bytes = QFileInfo(path_).size();
            if (bytes > last) {
                last = bytes;
                const std::scoped_lock lock(mutex_);
                growths_.push_back({when, bytes});
            }
        }
    }

    QString path_;
    int inotify_;
    std::mutex mutex_;
    std::vector<Growth> growths_;
    std::jthread thread_;
};

// When the device took frame `frame`, interpolated between the growths around it.
std::optional<Clock::time_point> deviceTime(const std::vector<Growth>& growths, qint64 frame)
{
    for (std::size_t i = 1; i < growths.size(); ++i) {
        const qint64 from = growths[i - 1].bytes / AudioOutput::frameBytes;
        const qint64 to = growths[i].bytes / AudioOutput::frameBytes;
        if (frame >= from && frame < to) {
            const auto span = growths[i].when - growths[i - 1].when;
            return growths[i - 1].when +
                   std::chrono::duration_cast<Clock::duration>(span * (frame - from) / (to - from));
        }
    }
    return std::nullopt;
}

// Handles events for `duration`.
void idleFor(Clock::duration duration)
{
    const auto until = Clock::now() + duration;
    while (Clock::now() < until) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(100us);
    }
}

// A tone of its own for each digit, in the device's format, so that the player queues it as it is.
ToneFile toneOf(int digit)
{
    static_assert(AudioOutput::sampleFormat == AUDIO_S16SYS);
    return ToneFile{.leftHz = 200.0 + 100.0 * digit,
                    .rightHz = 250.0 + 100.0 * digit,
                    .seconds = 1.0,
                    .encoding = ToneFile::Encoding::Signed16,
                    .rate = AudioOutput::rate,
                    .channels = AudioOutput::channels};
}

int prompts(const QString& soundFile)
{
    const QTemporaryDir folder;
    for (int digit = 1; digit <= 9; ++digit) {
        if (!toneOf(digit).write(folder.filePath(QStringLiteral("%1.wav").arg(digit)))) {
            fail(QStringLiteral("cannot write the tone prompts"));
        }
    }
    BenchWindow window(folder.path());
    const Stroke first = window.stroke(digitOf(0));
    row(QStringLiteral("5. Key-down pause of the first stroke (it opens the prompt device)"),
        fixed(first.keyDownMs()) + QStringLiteral(" ms"),
        QStringLiteral("< %1 ms").arg(keyDownGoalMs), first.keyDownMs() < keyDownGoalMs);
    idleFor(200ms);

    std::vector<Stroke> strokes;
    std::vector<qint64> writtenBefore;
    std::vector<Growth> growths;
    {
        GrowthWatch watch(soundFile);
        std::mt19937 jitter(1);
        // 40 ms and a part of the device's 5.3 ms period, so that strokes fall on every phase.
        std::uniform_int_distribution<int> phaseUs(0, 5333);
        for (int number = 1; number <= promptStrokes; ++number) {
            idleFor(40ms + std::chrono::microseconds(phaseUs(jitter)));
            writtenBefore.push_back(QFileInfo(soundFile).size());
            strokes.push_back(window.stroke(digitOf(number)));
        }
        idleFor(200ms);
        growths = watch.growths();
    }

    QFile file(soundFile);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read ") + soundFile);
    }
    const QByteArray played = file.readAll();
    std::vector<double> delays;
    for (int number = 1; number <= promptStrokes; ++number) {
        const auto index = static_cast<std::size_t>(number - 1);
        // The prompt's first buffer of frames, exactly as queued; it lies after what the file
        // held before the stroke.
        const QByteArray head =
            toneOf(digitOf(number))
                .samples()
                .left(qsizetype{AudioOutput::bufferFrames} * AudioOutput::frameBytes);
        const qint64 at = played.indexOf(head, writtenBefore[index]);
        if (at < 0 || at % AudioOutput::frameBytes != 0) {
            fail(QStringLiteral("prompt %1 is not in the sound file").arg(number));
        }
        // The tone starts at phase zero: its first nonzero frame is the second.
        const qint64 firstNonzero = at / AudioOutput::frameBytes + 1;
        const auto reached = deviceTime(growths, firstNonzero);
        if (!reached) {
            fail(QStringLiteral("prompt %1 lies outside the watched growth").arg(number));
        }
        delays.push_back(ms(*reached - strokes[index].keyIn));
    }
    std::fprintf(stderr, "prompts: %zu growths of the sound file; delays min %.3f ms\n",
                 growths.size(), percentile(delays, 0.0));
    keyDownRow(QStringLiteral("1 s prompt of ") +
                   formatOf(folder.filePath(QStringLiteral("1.wav"))),
               strokes);
    const double worst = percentile(delays, 1.0);
    row(QStringLiteral("5. Stroke to the prompt's first sample at the device (%1 strokes): p50 / "
                       "max")
            .arg(promptStrokes),
        fixed(percentile(delays, 0.5), 2) + QStringLiteral(" ms / ") + fixed(worst, 2) +
            QStringLiteral(" ms"),
        QStringLiteral("< %1 ms").arg(firstSampleGoalMs), worst < firstSampleGoalMs);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        args.append(QString::fromLocal8Bit(argv[i]));
    }
    int toolkitArgc = 1;
    TimingApplication application(toolkitArgc, argv);
    // As the program's main routine sets it.
    QApplication::setStyle(QStringLiteral("Fusion"));
    try {
        const QString mode = args.value(0);
        const bool withFolder = args.size() == 3 && (mode == QStringLiteral("latency") ||
                                                     mode == QStringLiteral("sustained"));
        if (!withFolder && !(args.size() == 2 && mode == QStringLiteral("prompts"))) {
            fail(QStringLiteral("usage: quorvik_bench_strokes latency|sustained PROMPT_FOLDER "
                                "SOUND_FILE | prompts SOUND_FILE"));
        }
        // Before the first prompt opens the device: SDL's disk driver, writing to the file.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(args.back()));
        if (mode == QStringLiteral("latency")) {
            return latency(args[1]);
        }
        if (mode == QStringLiteral("sustained")) {
            return sustained(args[1]);
        }
        return prompts(args.back());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quorvik_bench_strokes: %s\n", error.what());
        return 1;
    }
}
