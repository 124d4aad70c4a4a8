// The voice prompt player on the sound servers that desktops run, each started by the test with a
// null sink whose monitor is recorded: prompts are heard whole and soon after their strokes, the
// program lets the server rest when prompts are quiet, and a server that goes away and comes back
// costs no stroke and only a few prompts. The program maps only the client library of the server
// it plays on. The timing here is loose; bench/ measures it.

#include "AudioOutput.h"
#include "NativePath.h"
#include "PlayedSound.h"
#include "SoundServer.h"
#include "SoundThread.h"
#include "ToneFile.h"
#include "VoicePromptPlayer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <optional>

Q_DECLARE_METATYPE(SoundServer::Kind)

namespace {
constexpr double promptSeconds = 0.3;
constexpr int strokeIntervalMs = 600;
// Far above what the program takes, far below a stroke's interval.
constexpr qint64 lateNs = 150'000'000;
// A prompt is heard from its stroke on, at its pitch, and not cut off. How much of it goes silent
// on the way is the servers' and the machine's matter as much as the program's: device periods
// that go silent inside a prompt are counted by bench/, not failed here.
constexpr double shortestHeard = 0.2;

ToneFile digitTone(int digit)
{
    const double hz = 400.0 * std::pow(1.15, digit - 1);
    return ToneFile{.leftHz = hz, .rightHz = hz, .seconds = promptSeconds};
}

// What was heard of the prompt of `digit` struck at `strokeNs`, before `untilNs`: the sound that
// began after the stroke, how late, how long from its start to its end, and at what pitch.
void verifyHeard(const SoundServer& server, int digit, qint64 strokeNs, qint64 untilNs)
{
    const QList<PlayedSound::Tone> heard =
        server.tonesBetween(server.recorded().tones(), strokeNs - lateNs / 10, untilNs);
    QVERIFY2(!heard.isEmpty(), qPrintable(QStringLiteral("digit %1 was not heard").arg(digit)));
    const ToneFile prompt = digitTone(digit);
    const qint64 delay = server.timeOf(heard.first().firstFrame) - strokeNs;
    QVERIFY2(delay < lateNs, qPrintable(QStringLiteral("digit %1 heard %2 ms after its stroke")
                                            .arg(digit)
                                            .arg(static_cast<double>(delay) / 1e6)));
    const double seconds = static_cast<double>(heard.last().firstFrame + heard.last().frames -
                                               heard.first().firstFrame) /
                           AudioOutput::rate;
    QVERIFY2(seconds > shortestHeard,
             qPrintable(QStringLiteral("digit %1 heard for %2 s").arg(digit).arg(seconds)));
    const double hz = heard.first().left.hz;
    QVERIFY2(heard.first().isAt(prompt.leftHz),
             qPrintable(QStringLiteral("digit %1 heard at %2 Hz").arg(digit).arg(hz)));
}
} // namespace

class TestSoundServers : public QObject {
    Q_OBJECT

    std::optional<QTemporaryDir> prompts_;
    std::optional<SoundServer> server_;

    [[nodiscard]] std::filesystem::path folder() const { return nativePath(prompts_->path()); }
    // Strokes `digits` 0.6 s apart and waits until the last has sounded; when each was struck.
    [[nodiscard]] QList<qint64> strike(VoicePromptPlayer& player, const QList<int>& digits);

private Q_SLOTS:
    static void initTestCase_data();
    void init();
    void cleanup();

    void onlyTheServersLibraryIsLoaded();
    void promptsAreHeardWholeAndOnTime();
    void quietPromptsRunNoStream();
    void serverThatComesBackGetsPromptsAgain();
};

void TestSoundServers::initTestCase_data()
{
    QTest::addColumn<SoundServer::Kind>("kind");
    // PipeWire's own last: its library, once loaded, stays for the process's life.
    QTest::newRow("PulseAudio") << SoundServer::Kind::PulseAudio;
    QTest::newRow("PipeWire's pulse server") << SoundServer::Kind::PipeWirePulse;
    QTest::newRow("PipeWire") << SoundServer::Kind::PipeWire;
}

void TestSoundServers::init()
{
    QFETCH_GLOBAL(SoundServer::Kind, kind);
    prompts_.emplace();
    for (int digit = 1; digit <= 9; ++digit) {
        QVERIFY(digitTone(digit).write(prompts_->filePath(QStringLiteral("%1.wav").arg(digit))));
    }
    server_.emplace(kind);
    QVERIFY2(server_->start(), qPrintable(server_->error()));
}

void TestSoundServers::cleanup()
{
    server_.reset();
    prompts_.reset();
}

QList<qint64> TestSoundServers::strike(VoicePromptPlayer& player, const QList<int>& digits)
{
    QList<qint64> struck;
    for (const int digit : digits) {
        struck.append(server_->now());
        player.PlayVoicePrompt(digit);
        QTest::qWait(strokeIntervalMs);
    }
    return struck;
}

// Never SDL's library, which only SDL's own drivers need, and PipeWire's own only where PipeWire
// runs without its pulse server.
void TestSoundServers::onlyTheServersLibraryIsLoaded()
{
    QFETCH_GLOBAL(SoundServer::Kind, kind);
    VoicePromptPlayer player([this] { return folder(); });
    const QList<qint64> struck = strike(player, {3});
    verifyHeard(*server_, 3, struck.back(), server_->now());
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(!mapped.contains("libSDL2"));
    QCOMPARE(mapped.contains("libpipewire"), kind == SoundServer::Kind::PipeWire);
}

void TestSoundServers::promptsAreHeardWholeAndOnTime()
{
    const QList<int> digits{1, 2, 3, 4, 5, 6, 7, 8, 9, 5, 5, 1};
    VoicePromptPlayer player([this] { return folder(); });
    const QList<qint64> struck = strike(player, digits);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        verifyHeard(*server_, digits.at(i), struck.at(i),
                    i + 1 < struck.size() ? struck.at(i + 1) : server_->now());
    }
}

// Once prompts have been quiet a while the program runs no stream, so that the server and its
// sink can rest; the next stroke still sounds at once.
void TestSoundServers::quietPromptsRunNoStream()
{
    VoicePromptPlayer player([this] { return folder(); });
    static_cast<void>(strike(player, {4}));
    QVERIFY(server_->hasRunningPlaybackStream());
    QTRY_VERIFY_WITH_TIMEOUT(!server_->hasRunningPlaybackStream(),
                             std::chrono::milliseconds(SoundThread::quietTime).count() + 5000);
    const QList<qint64> struck = strike(player, {6});
    verifyHeard(*server_, 6, struck.back(), server_->now());
}

// Strokes while the server is away raise nothing; within three strokes of its return, prompts
// sound again.
void TestSoundServers::serverThatComesBackGetsPromptsAgain()
{
    VoicePromptPlayer player([this] { return folder(); });
    static_cast<void>(strike(player, {1}));
    server_->stop();
    static_cast<void>(strike(player, {2, 3}));
    QVERIFY2(server_->start(), qPrintable(server_->error()));
    const QList<qint64> struck = strike(player, {7, 8, 9});
    verifyHeard(*server_, 9, struck.back(), server_->now());
}

QTEST_GUILESS_MAIN(TestSoundServers)
#include "tst_soundservers.moc"
