// The output on the Pulse server's own interface, on the servers that speak it (PulseAudio, and
// PipeWire's pulse server), each started by the test with a null sink whose monitor is recorded:
// a prompt is heard whole however long it is, a new prompt or a stop cuts off the one sounding and
// the new one is heard from its start, and a server that goes away leaves a lost output. A server
// that is not there, or does not answer, gives no output and holds nobody up for long. The timing
// here is loose; bench/ measures it.

#include "PlayedSound.h"
#include "PulseOutput.h"
#include "SoundServer.h"
#include "ToneFile.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

Q_DECLARE_METATYPE(SoundServer::Kind)
Q_DECLARE_METATYPE(SoundFormat)

namespace {
constexpr int waitMs = 10'000;
// What the recording may still hold back after the sink played a prompt.
constexpr int recordingLagMs = 300;
// Far above what the servers take, far below a prompt.
constexpr qint64 lateNs = 150'000'000;
// A prompt is heard from its first to its last frame within this much of its length; the servers,
// unscheduled on a shared machine, may stretch it by a few periods.
constexpr double lengthTolerance = 0.03;
constexpr double gapSeconds = 0.01;

// A server's socket that takes connections and never answers.
class SilentSocket {
public:
    explicit SilentSocket(const QByteArray& path)
        : fd_(socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::copy_n(path.constData(),
                    std::min(path.size(), qsizetype{sizeof(address.sun_path) - 1}),
                    std::begin(address.sun_path));
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the socket interface's own.
        listening_ = bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
                     listen(fd_, 4) == 0;
    }
    SilentSocket(const SilentSocket&) = delete;
    SilentSocket& operator=(const SilentSocket&) = delete;
    SilentSocket(SilentSocket&&) = delete;
    SilentSocket& operator=(SilentSocket&&) = delete;
    ~SilentSocket() { close(fd_); }

    [[nodiscard]] bool isListening() const { return listening_; }

private:
    int fd_;
    bool listening_ = false;
};

constexpr SoundFormat stereo48k{.rate = 48000, .channels = 2};
constexpr SoundFormat surround44k{.rate = 44100, .channels = 6};

// `silentSeconds` of silence, then a tone.
std::vector<std::uint8_t> samplesOf(double hz, double seconds, double silentSeconds = 0.0,
                                    SoundFormat format = SoundOutput::usualFormat)
{
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(silentSeconds * format.rate) *
                                      format.frameBytes());
    const QByteArray tone = ToneFile{.leftHz = hz,
                                     .rightHz = hz,
                                     .seconds = seconds,
                                     .rate = format.rate,
                                     .channels = format.channels}
                                .samples();
    samples.insert(samples.end(), tone.begin(), tone.end());
    return samples;
}

// The tones heard at `hz` that began after `fromNs`.
QList<PlayedSound::Tone> heardAt(const SoundServer& server, double hz, qint64 fromNs)
{
    QList<PlayedSound::Tone> heard;
    for (const PlayedSound::Tone& tone : server.recorded().tones()) {
        if (server.timeOf(tone.firstFrame) > fromNs - lateNs / 10 && tone.isAt(hz)) {
            heard.append(tone);
        }
    }
    return heard;
}

// From the first frame heard to the last.
double spanOf(const QList<PlayedSound::Tone>& tones)
{
    return static_cast<double>(tones.last().firstFrame + tones.last().frames -
                               tones.first().firstFrame) /
           SoundServer::sinkFormat.rate;
}
} // namespace

class TestPulseOutput : public QObject {
    Q_OBJECT

    std::optional<SoundServer> server_;

    // Starts the row's server and opens an output on it.
    [[nodiscard]] std::unique_ptr<SoundOutput> openOnServer();
    static void addServerColumn();
    static void addServerRows(const char* name, const std::function<void(QTestData&)>& rest);

private Q_SLOTS:
    void cleanup();

    void noAnswerGivesNoOutput_data();
    void noAnswerGivesNoOutput();
    void promptIsHeardWhole_data();
    void promptIsHeardWhole();
    void soundingPromptIsCutOff_data();
    void soundingPromptIsCutOff();
    void serverThatGoesLeavesLostOutput_data();
    void serverThatGoesLeavesLostOutput();
};

void TestPulseOutput::cleanup()
{
    server_.reset();
    qunsetenv("PULSE_SERVER");
}

void TestPulseOutput::addServerColumn()
{
    QTest::addColumn<SoundServer::Kind>("kind");
}

void TestPulseOutput::addServerRows(const char* name, const std::function<void(QTestData&)>& rest)
{
    const QByteArray pulseAudio = QByteArray("PulseAudio, ") + name;
    const QByteArray pipeWire = QByteArray("PipeWire's pulse server, ") + name;
    rest(QTest::newRow(pulseAudio.constData()) << SoundServer::Kind::PulseAudio);
    rest(QTest::newRow(pipeWire.constData()) << SoundServer::Kind::PipeWirePulse);
}

std::unique_ptr<SoundOutput> TestPulseOutput::openOnServer()
{
    QFETCH(SoundServer::Kind, kind);
    server_.emplace(kind);
    if (!server_->start()) {
        qWarning("%s", qPrintable(server_->error()));
        return nullptr;
    }
    return PulseOutput::open();
}

// Neither a session without a server nor a server that takes the connection and never answers
// holds the sound thread up for long; no server is started for it.
void TestPulseOutput::noAnswerGivesNoOutput_data()
{
    QTest::addColumn<bool>("listening");
    QTest::newRow("no server") << false;
    QTest::newRow("a server that never answers") << true;
}

void TestPulseOutput::noAnswerGivesNoOutput()
{
    QFETCH(bool, listening);
    QTemporaryDir dir;
    const QByteArray socket = dir.filePath(QStringLiteral("native")).toUtf8();
    std::optional<SilentSocket> silent;
    if (listening) {
        silent.emplace(socket);
        QVERIFY(silent->isListening());
        qputenv("PULSE_SERVER", "unix:" + socket);
    }
    const QString sessionSocket =
        qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/native");
    QVERIFY2(!QFile::exists(sessionSocket), "a server runs in the test's session");
    QElapsedTimer timer;
    timer.start();
    QVERIFY(PulseOutput::open() == nullptr);
    QCOMPARE_LT(timer.elapsed(), std::chrono::milliseconds(PulseOutput::openTime).count() + 5000);
    QVERIFY(!QFile::exists(sessionSocket));
}

// A short prompt and one longer than the server holds at once, which the output feeds as the sink
// plays: each heard from its first frame to its last, what is left of it told until it ends. A
// prompt of another rate and channels than the usual has a stream of its own, which the server
// converts.
void TestPulseOutput::promptIsHeardWhole_data()
{
    addServerColumn();
    QTest::addColumn<double>("seconds");
    QTest::addColumn<SoundFormat>("format");
    const SoundFormat usual = SoundOutput::usualFormat;
    addServerRows("0.3 s", [usual](QTestData& row) { row << 0.3 << usual; });
    addServerRows("4 s", [usual](QTestData& row) { row << 4.0 << usual; });
    addServerRows("0.3 s, 48 kHz stereo", [](QTestData& row) { row << 0.3 << stereo48k; });
    addServerRows("0.3 s, 44,100 Hz in 6 channels",
                  [](QTestData& row) { row << 0.3 << surround44k; });
}

void TestPulseOutput::promptIsHeardWhole()
{
    QFETCH(double, seconds);
    QFETCH(SoundFormat, format);
    const std::unique_ptr<SoundOutput> output = openOnServer();
    QVERIFY(output);
    const std::vector<std::uint8_t> prompt = samplesOf(500.0, seconds, 0.0, format);
    const qint64 played = server_->now();
    output->play(format, prompt);
    QCOMPARE_GT(output->queuedBytes(), prompt.size() / 2);
    QTRY_COMPARE_WITH_TIMEOUT(output->queuedBytes(), std::size_t{0},
                              static_cast<int>(seconds * 1000) + waitMs);
    QTest::qWait(recordingLagMs);
    const QList<PlayedSound::Tone> heard = heardAt(*server_, 500.0, played);
    QVERIFY2(!heard.isEmpty(), "the prompt was not heard");
    QCOMPARE_LT(server_->timeOf(heard.first().firstFrame) - played, lateNs);
    QVERIFY2(qAbs(spanOf(heard) - seconds) < seconds * lengthTolerance + gapSeconds,
             qPrintable(QStringLiteral("heard for %1 s").arg(spanOf(heard))));
}

// A prompt still sounding stops at once for the next prompt, which is heard whole from its start,
// or for a stop, after which nothing more is heard.
void TestPulseOutput::soundingPromptIsCutOff_data()
{
    addServerColumn();
    QTest::addColumn<bool>("next");
    QTest::addColumn<SoundFormat>("nextFormat");
    const SoundFormat usual = SoundOutput::usualFormat;
    addServerRows("by the next prompt", [usual](QTestData& row) { row << true << usual; });
    addServerRows("by the next prompt, of another format",
                  [](QTestData& row) { row << true << stereo48k; });
    addServerRows("by a stop", [usual](QTestData& row) { row << false << usual; });
}

void TestPulseOutput::soundingPromptIsCutOff()
{
    QFETCH(bool, next);
    QFETCH(SoundFormat, nextFormat);
    const std::unique_ptr<SoundOutput> output = openOnServer();
    QVERIFY(output);
    const std::vector<std::uint8_t> first = samplesOf(400.0, 2.0);
    // The silence ahead of the next prompt parts it from the first in the recording.
    const std::vector<std::uint8_t> second = samplesOf(700.0, 0.3, gapSeconds * 2, nextFormat);
    const qint64 played = server_->now();
    output->play(SoundOutput::usualFormat, first);
    QTest::qWait(400);
    const qint64 cut = server_->now();
    if (next) {
        output->play(nextFormat, second);
    } else {
        output->stop();
    }
    QTRY_COMPARE_WITH_TIMEOUT(output->queuedBytes(), std::size_t{0}, waitMs);
    QTest::qWait(recordingLagMs);
    const QList<PlayedSound::Tone> cutOff = heardAt(*server_, 400.0, played);
    QVERIFY2(!cutOff.isEmpty(), "the first prompt was not heard");
    const double cutAfter = static_cast<double>(cut - played) / 1e9;
    QVERIFY2(spanOf(cutOff) < cutAfter + static_cast<double>(lateNs) / 1e9,
             qPrintable(QStringLiteral("the first prompt went on for %1 s").arg(spanOf(cutOff))));
    const QList<PlayedSound::Tone> heard = heardAt(*server_, 700.0, cut);
    if (!next) {
        QVERIFY(heard.isEmpty());
        return;
    }
    QVERIFY2(!heard.isEmpty(), "the next prompt was not heard");
    QCOMPARE_LT(server_->timeOf(heard.first().firstFrame) - cut, lateNs);
    QVERIFY2(qAbs(spanOf(heard) - 0.3) < 0.3 * lengthTolerance + gapSeconds,
             qPrintable(QStringLiteral("the next prompt heard for %1 s").arg(spanOf(heard))));
}

// The server going away, as when the desktop's sound server is restarted, makes the output lost;
// it then plays nothing and tells nothing queued.
void TestPulseOutput::serverThatGoesLeavesLostOutput_data()
{
    addServerColumn();
    addServerRows("while a prompt sounds", [](QTestData& /*row*/) {});
}

void TestPulseOutput::serverThatGoesLeavesLostOutput()
{
    const std::unique_ptr<SoundOutput> output = openOnServer();
    QVERIFY(output);
    const std::vector<std::uint8_t> prompt = samplesOf(500.0, 2.0);
    output->play(SoundOutput::usualFormat, prompt);
    QVERIFY(!output->isLost());
    server_->stop();
    QTRY_VERIFY_WITH_TIMEOUT(output->isLost(), waitMs);
    output->play(SoundOutput::usualFormat, prompt);
    QCOMPARE(output->queuedBytes(), std::size_t{0});
}

QTEST_GUILESS_MAIN(TestPulseOutput)
#include "tst_pulseoutput.moc"
