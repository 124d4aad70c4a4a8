// Voice prompts on the sound servers that desktops run, timed at the sink. Each server is started
// here (tests/support's SoundServer: PulseAudio; PipeWire natively; PipeWire through its pulse
// server) with a null sink whose monitor two recorders record; the real voice prompt player plays
// 0.3 s tone prompts into it. A prompt reached the sink whole when either recording holds it
// whole: on a busy machine each recorder misses a period now and then that the other has. Run it as
// an ordinary user in a session of its own (tests/support/as-test-user), as bench/run does.
//
//   quorvik_bench_soundservers [busy]
//       For each server: the key-down pause of the first stroke after start-up; 30 prompts 0.6 s
//       apart, stroke to first frame at the sink (median, max) and prompts with dropouts (not
//       heard whole: too short, too long or off pitch); the use of the program and the server
//       over 10 s, 15 s after the last prompt (the program's threads but the main one, which
//       records here; the recording paused meanwhile), whether the program still runs a stream,
//       and the stroke after that quiet time. Then the first stroke's pause with no server at all.
//       With `busy`, every core is kept busy meanwhile by as many spinning processes.
//
// Prints rows of the benchmark table (benchmark, figure, goal, met, tab-separated) on standard
// output and details on standard error.

#include "BusyCores.h"
#include "HeardPrompts.h"
#include "NativePath.h"
#include "RealTimeThreads.h"
#include "SoundServer.h"
#include "VoicePromptPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int prompts = 30;
constexpr int strokeIntervalMs = 600;
constexpr int quietWaitMs = 15'000;
constexpr int quietSpanMs = 10'000;
// Two recorders of the sink, each a client of the server of its own.
constexpr int recorders = 2;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values.at(values.size() / 2);
}

QString fixed(double value, int decimals = 1)
{
    return QString::number(value, 'f', decimals);
}

void row(const QString& benchmark, const QString& figure, const QString& goal, bool met)
{
    std::printf("%s\t%s\t%s\t%s\n", qPrintable(benchmark), qPrintable(figure), qPrintable(goal),
                met ? "yes" : "no");
    std::fflush(stdout);
}

// CPU time (ns) and wake-ups (context switches) so far of every thread of a process, or of every
// thread but its main one.
struct Use {
    qint64 cpuNs = 0;
    qint64 wakeUps = 0;
};

Use useOf(qint64 pid, bool mainThread = true)
{
    Use use;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!mainThread && task == QString::number(pid)) {
            continue;
        }
        QFile schedstat(tasks + u'/' + task + QStringLiteral("/schedstat"));
        QFile status(tasks + u'/' + task + QStringLiteral("/status"));
        if (!schedstat.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly)) {
            continue;
        }
        use.cpuNs += schedstat.readAll().split(' ').value(0).toLongLong();
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.contains("voluntary_ctxt_switches")) {
                use.wakeUps += line.split(':').value(1).trimmed().toLongLong();
            }
        }
    }
    return use;
}

Use useOf(const QList<qint64>& pids)
{
    Use all;
    for (const qint64 pid : pids) {
        const Use use = useOf(pid);
        all.cpuNs += use.cpuNs;
        all.wakeUps += use.wakeUps;
    }
    return all;
}

// The version that a server's program reports ("pulseaudio 16.1"; "Linked with libpipewire 1.4.2"),
// which the rows name, as releases differ.
QString versionOf(const QString& program)
{
    QProcess process;
    process.start(program, {QStringLiteral("--version")});
    process.waitForFinished();
    static const QRegularExpression version(QStringLiteral("\\d+(\\.\\d+)+"));
    const QRegularExpressionMatch found =
        version.match(QString::fromLocal8Bit(process.readAllStandardOutput()));
    return found.hasMatch() ? found.captured() : QStringLiteral("(version unknown)");
}

class Bench {
public:
    Bench()
    {
        if (!prompts::writeAll(prompts_.path())) {
            qFatal("cannot write the prompts");
        }
    }

    [[nodiscard]] std::unique_ptr<VoicePromptPlayer> player() const
    {
        return std::make_unique<VoicePromptPlayer>(
            [folder = nativePath(prompts_.path())] { return folder; });
    }

    // How long the key-down handling of one prompt request took, in ms.
    static double pauseOf(VoicePromptPlayer& player, int digit)
    {
        QElapsedTimer timer;
        timer.start();
        player.PlayVoicePrompt(digit);
        return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }

    int server(SoundServer::Kind kind, const QString& name, const QString& load)
    {
        SoundServer server(kind, recorders);
        if (!server.start()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(server.error()));
            row(QStringLiteral("7. ") + name, QStringLiteral("server did not start"), {}, false);
            return 1;
        }
        const std::unique_ptr<VoicePromptPlayer> player = this->player();
        // The user's first stroke comes a while after the window is up.
        QTest::qWait(1000);
        std::vector<qint64> struck;
        std::vector<int> digits;
        double firstPause = 0.0;
        double maxPause = 0.0;
        for (int i = 0; i < prompts; ++i) {
            const int digit = i % 9 + 1;
            struck.push_back(server.now());
            digits.push_back(digit);
            const double pause = pauseOf(*player, digit);
            (i == 0 ? firstPause : maxPause) = std::max(i == 0 ? firstPause : maxPause, pause);
            QTest::qWait(strokeIntervalMs);
        }
        const prompts::HeardPrompts heard(server);
        std::vector<double> delays;
        int dropouts = 0;
        struck.push_back(server.now());
        for (int i = 0; i < prompts; ++i) {
            const auto stroke = static_cast<std::size_t>(i);
            const prompts::Hearing hearing = heard.hear(digits.at(stroke), struck.at(stroke),
                                                        struck.at(stroke + 1), name, i + 1);
            dropouts += hearing.whole ? 0 : 1;
            if (i > 0 && hearing.delayMs) {
                delays.push_back(*hearing.delayMs);
            }
        }
        const QString title = QStringLiteral("7. Prompts on ") + name + load;
        const double p50 = median(delays);
        const double max = delays.empty() ? 0.0 : *std::max_element(delays.begin(), delays.end());
        row(title + QStringLiteral(", stroke to first frame at the sink, strokes 2 to 30"),
            QStringLiteral("median %1 ms, max %2 ms").arg(fixed(p50), fixed(max)),
            QStringLiteral("median < 20 ms, max < 30 ms"), p50 < 20.0 && max < 30.0);
        row(title + QStringLiteral(", prompts not heard whole, of 30"), QString::number(dropouts),
            QStringLiteral("0"), dropouts == 0);
        // As on a desktop, where rtkit grants it, the servers' and the program's audio threads
        // should be the ones running in real time (tests/support/as-test-user --realtime).
        RealTime serverThreads;
        for (const qint64 pid : server.processIds()) {
            const RealTime counted = realTimeOf(pid);
            serverThreads.threads += counted.threads;
            serverThreads.realTime += counted.realTime;
        }
        const RealTime programThreads = realTimeOf(QCoreApplication::applicationPid());
        row(title + QStringLiteral(", threads in real time"),
            QStringLiteral("server %1 of %2, program %3 of %4")
                .arg(serverThreads.realTime)
                .arg(serverThreads.threads)
                .arg(programThreads.realTime)
                .arg(programThreads.threads),
            QStringLiteral("the server's and the program's audio threads"),
            serverThreads.realTime > 0 && programThreads.realTime > 0);
        row(title + QStringLiteral(", key-down pause"),
            QStringLiteral("first stroke %1 ms, later ones max %2 ms")
                .arg(fixed(firstPause, 2), fixed(maxPause, 2)),
            QStringLiteral("< 15 ms"), firstPause < 15.0 && maxPause < 15.0);

        // The main thread here is the recording's, not the program's; the recording is paused
        // while the quiet is measured, as it keeps the server busy.
        server.stopRecording();
        QTest::qWait(quietWaitMs);
        const qint64 self = QCoreApplication::applicationPid();
        const Use programBefore = useOf(self, false);
        const Use serverBefore = useOf(server.processIds());
        QTest::qWait(quietSpanMs);
        const Use programAfter = useOf(self, false);
        const Use serverAfter = useOf(server.processIds());
        if (!server.startRecording()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(server.error()));
        }
        const double seconds = quietSpanMs / 1000.0;
        const double programCpu =
            static_cast<double>(programAfter.cpuNs - programBefore.cpuNs) / 1e7 / seconds;
        const double programWakeUps =
            static_cast<double>(programAfter.wakeUps - programBefore.wakeUps) / seconds;
        const double serverCpu =
            static_cast<double>(serverAfter.cpuNs - serverBefore.cpuNs) / 1e7 / seconds;
        const bool stream = server.hasRunningPlaybackStream();
        row(title + QStringLiteral(", quiet 15 s after the last prompt"),
            QStringLiteral("program %1 % of a core, %2 wake-ups/s; server %3 %; %4")
                .arg(fixed(programCpu, 3), fixed(programWakeUps), fixed(serverCpu, 3),
                     stream ? QStringLiteral("a stream running")
                            : QStringLiteral("no stream running")),
            QStringLiteral("< 0.1 %, < 5/s; < 0.5 %; no running stream"),
            programCpu < 0.1 && programWakeUps < 5.0 && serverCpu < 0.5 && !stream);

        const qint64 stroke = server.now();
        player->PlayVoicePrompt(5);
        QTest::qWait(strokeIntervalMs);
        const std::optional<qint64> sounded =
            prompts::HeardPrompts(server).firstSoundAfter(stroke - prompts::windowLeadNs);
        const double quietDelay = sounded ? static_cast<double>(*sounded - stroke) / 1e6 : 0.0;
        row(title + QStringLiteral(", the stroke after the quiet time, stroke to sink"),
            sounded ? fixed(quietDelay) + QStringLiteral(" ms") : QStringLiteral("not heard"),
            QStringLiteral("< 30 ms"), sounded && quietDelay < 30.0);
        return 0;
    }

    // The first stroke's pause where no sound server runs: SDL tries every driver in vain.
    void noServer(const QString& load)
    {
        qunsetenv("SDL_AUDIODRIVER");
        std::vector<double> immediate;
        std::vector<double> later;
        for (int run = 0; run < 5; ++run) {
            immediate.push_back(pauseOf(*player(), 1));
            const std::unique_ptr<VoicePromptPlayer> player = this->player();
            QTest::qWait(300);
            later.push_back(pauseOf(*player, 1));
        }
        const double worst = std::max(*std::max_element(immediate.begin(), immediate.end()),
                                      *std::max_element(later.begin(), later.end()));
        row(QStringLiteral("7. No sound server") + load +
                QStringLiteral(", first stroke's key-down pause (5 starts, max)"),
            QStringLiteral("at once after start-up %1 ms, 0.3 s after %2 ms")
                .arg(fixed(*std::max_element(immediate.begin(), immediate.end()), 2),
                     fixed(*std::max_element(later.begin(), later.end()), 2)),
            QStringLiteral("< 15 ms"), worst < 15.0);
    }

private:
    QTemporaryDir prompts_;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const bool busy = QCoreApplication::arguments().contains(QStringLiteral("busy"));
    std::optional<BusyCores> busyCores;
    if (busy) {
        busyCores.emplace();
    }
    const QString load = busy ? QStringLiteral(" (every core busy)") : QString();
    Bench bench;
    int failed = 0;
    const QString pulseAudio =
        QStringLiteral("PulseAudio ") + versionOf(QStringLiteral("pulseaudio"));
    const QString pipeWire = QStringLiteral("PipeWire ") + versionOf(QStringLiteral("pipewire"));
    failed |= bench.server(SoundServer::Kind::PulseAudio, pulseAudio, load);
    failed |=
        bench.server(SoundServer::Kind::PipeWire, pipeWire + QStringLiteral(", native"), load);
    failed |= bench.server(SoundServer::Kind::PipeWirePulse,
                           pipeWire + QStringLiteral(" through pipewire-pulse"), load);
    bench.noServer(load);
    return failed;
}
