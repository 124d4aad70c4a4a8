// How often a prompt breaks on PipeWire and PulseAudio, set against the servers' own players on the
// same server.
//
// Every node of a PipeWire graph must answer each cycle of its sink (256 frames, 5.3 ms, here: as
// the program and the recorders ask); a node that answers late loses that cycle's sound, whoever
// made it. Breaks are rare, so this plays many prompts, turn and turn about, by the program's
// voice prompt player and by the server's own player of the protocol that the program speaks
// there: pw-play on native PipeWire, paplay through pipewire-pulse and on PulseAudio. Each round
// starts a server of its own (tests/support's SoundServer, two recorders), plays one turn of 50
// prompts 0.6 s apart by the program and one by the server's player, from a file that holds the
// same prompts at the same spacing (which turn comes first alternates), and tells which prompts
// reached the sink whole (HeardPrompts). A prompt that one recording holds whole and the other does
// not is a period missed by a recorder: PipeWire's own pw-record, a third client of the same graph.
// Run it as an ordinary user whose audio threads run in real time, as bench/run runs the sound
// servers':
//
//   tests/support/as-test-user --realtime quorvik_bench_promptbreaks [busy] [rounds]
//
// rounds: 10 unless given. With `busy`, every core is kept busy meanwhile by as many spinning
// processes. Prints rows of the benchmark table on standard output and details on standard error.

#include "BusyCores.h"
#include "HeardPrompts.h"
#include "NativePath.h"
#include "RealTimeThreads.h"
#include "SoundServer.h"
#include "Table.h"
#include "VoicePromptPlayer.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int promptsPerTurn = 50;
constexpr int strokeIntervalMs = 600;
constexpr int recorders = 2;
constexpr int defaultRounds = 10;
// The player is a new process that connects to the server before its first sound.
constexpr int playerStartMs = 5'000;

int digitOf(int prompt)
{
    return prompt % 9 + 1;
}

struct Tally {
    int prompts = 0;
    int broken = 0;
    int missedByOneRecorder = 0;

    void count(const prompts::Hearing& hearing)
    {
        ++prompts;
        broken += hearing.whole ? 0 : 1;
        missedByOneRecorder += hearing.whole && hearing.wholeIn < recorders ? 1 : 0;
    }
};

// When each prompt of a turn was struck, and when the turn ended, on the server's clock.
using Strokes = std::vector<qint64>;

class Bench {
public:
    Bench()
    {
        if (!prompts::writeAll(folder_.path())) {
            qFatal("cannot write the prompts");
        }
        // The turn of the server's player: each prompt, then silence up to the next stroke.
        const ToneFile format = prompts::toneOf(1);
        const qsizetype strokeBytes = qsizetype{format.rate} * strokeIntervalMs / 1000 *
                                      format.channels * static_cast<qsizetype>(sizeof(qint16));
        QByteArray samples;
        for (int prompt = 0; prompt < promptsPerTurn; ++prompt) {
            QByteArray stroke = prompts::toneOf(digitOf(prompt)).samples();
            stroke.append(strokeBytes - stroke.size(), '\0');
            samples.append(stroke);
        }
        QFile turn(turnFile());
        if (!turn.open(QIODevice::WriteOnly) || turn.write(format.wavOf(samples)) < 0) {
            qFatal("cannot write the player's turn");
        }
    }

    void server(SoundServer::Kind kind, const std::string& name, const QString& player, int rounds,
                const std::string& load)
    {
        Tally program;
        Tally reference;
        for (int round = 0; round < rounds; ++round) {
            SoundServer server(kind, recorders);
            if (!server.start()) {
                std::fprintf(stderr, "%s: %s\n", name.c_str(), qPrintable(server.error()));
                table::row("8. " + name + load, "server did not start", "-", false);
                return;
            }
            QTest::qWait(1000);
            const bool programFirst = round % 2 == 0;
            const Strokes first = programFirst ? programTurn(server) : playerTurn(server, player);
            const Strokes second = programFirst ? playerTurn(server, player) : programTurn(server);
            const prompts::HeardPrompts heard(server);
            const QString label =
                QString::fromStdString(name) + QStringLiteral(", round %1, ").arg(round + 1);
            judge(heard, programFirst ? first : second, label + QStringLiteral("program"), program);
            judge(heard, programFirst ? second : first, label + player, reference);
        }
        const int recorderMisses = program.missedByOneRecorder + reference.missedByOneRecorder;
        const std::string title = "8. Prompt breaks on " + name + load;
        table::row(title + ", the program's prompts not heard whole",
                   std::to_string(program.broken) + " of " + std::to_string(program.prompts), "0",
                   program.broken == 0);
        table::row(title + ", " + player.toStdString() +
                       "'s prompts not heard whole, the same prompts in turns between",
                   std::to_string(reference.broken) + " of " + std::to_string(reference.prompts),
                   "for comparison", true);
        table::row(title + ", prompts that one of the two recorders (pw-record) missed part of",
                   std::to_string(recorderMisses) + " of " +
                       std::to_string(program.prompts + reference.prompts),
                   "for comparison", true);
    }

private:
    [[nodiscard]] QString turnFile() const { return folder_.filePath(QStringLiteral("turn.wav")); }

    [[nodiscard]] Strokes programTurn(SoundServer& server) const
    {
        VoicePromptPlayer player([folder = nativePath(folder_.path())] { return folder; });
        Strokes struck;
        for (int prompt = 0; prompt < promptsPerTurn; ++prompt) {
            struck.push_back(server.now());
            player.PlayVoicePrompt(digitOf(prompt));
            QTest::qWait(strokeIntervalMs);
        }
        struck.push_back(server.now());
        return struck;
    }

    // The server's player plays the turn's file through; its strokes are told from when its first
    // sound reached the sink, 0.6 s apart as in the file.
    [[nodiscard]] Strokes playerTurn(SoundServer& server, const QString& player) const
    {
        const qint64 started = server.now();
        QProcess playing;
        playing.start(player, {turnFile()});
        if (!playing.waitForStarted()) {
            std::fprintf(stderr, "%s did not start: %s\n", qPrintable(player),
                         qPrintable(playing.errorString()));
        }
        const int turnMs = promptsPerTurn * strokeIntervalMs;
        QTest::qWait(turnMs / 2);
        const RealTime threads = realTimeOf(playing.processId());
        std::fprintf(stderr, "%s: %d of %d threads in real time\n", qPrintable(player),
                     threads.realTime, threads.threads);
        if (!QTest::qWaitFor([&playing] { return playing.state() == QProcess::NotRunning; },
                             turnMs / 2 + playerStartMs) ||
            playing.exitCode() != 0) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(player),
                         playing.readAllStandardError().constData());
        }
        const std::optional<qint64> firstSound =
            prompts::HeardPrompts(server).firstSoundAfter(started);
        Strokes struck;
        if (firstSound) {
            // Half the prompt's silence before each sound: the window of each prompt.
            const qint64 intervalNs = qint64{strokeIntervalMs} * 1'000'000;
            for (int prompt = 0; prompt <= promptsPerTurn; ++prompt) {
                struck.push_back(*firstSound - intervalNs / 4 + prompt * intervalNs);
            }
        }
        return struck;
    }

    static void judge(const prompts::HeardPrompts& heard, const Strokes& struck,
                      const QString& label, Tally& tally)
    {
        for (int prompt = 0; prompt < promptsPerTurn; ++prompt) {
            const auto stroke = static_cast<std::size_t>(prompt);
            tally.count(struck.empty() ? prompts::Hearing{}
                                       : heard.hear(digitOf(prompt), struck.at(stroke),
                                                    struck.at(stroke + 1), label, prompt + 1));
        }
    }

    QTemporaryDir folder_;
};

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool busy = arguments.removeAll(QStringLiteral("busy")) > 0;
    const int rounds = arguments.isEmpty() ? defaultRounds : arguments.first().toInt();
    if (rounds < 1) {
        std::fprintf(stderr, "usage: quorvik_bench_promptbreaks [busy] [rounds]\n");
        return 2;
    }
    std::optional<BusyCores> busyCores;
    if (busy) {
        busyCores.emplace();
    }
    const std::string load = busy ? " (every core busy)" : "";
    Bench bench;
    bench.server(SoundServer::Kind::PipeWire, "PipeWire, native", QStringLiteral("pw-play"), rounds,
                 load);
    bench.server(SoundServer::Kind::PipeWirePulse, "PipeWire through pipewire-pulse",
                 QStringLiteral("paplay"), rounds, load);
    bench.server(SoundServer::Kind::PulseAudio, "PulseAudio", QStringLiteral("paplay"), rounds,
                 load);
    return 0;
}
