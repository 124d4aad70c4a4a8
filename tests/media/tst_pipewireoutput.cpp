// The PipeWire output on its own, on a PipeWire server that the test starts as an ordinary user
// (pipewire and wireplumber, a null sink whose monitor is recorded): what it plays is heard and
// drains, stop() cuts it off, a resting output holds no running stream and wakes at play(), and a
// server that goes away is reported, with no output until it is back. The player's use of
// it on the servers is tst_soundservers'; this one also runs in the checked builds, for leaks.
// A prompt of another rate and channels than the usual has a stream of its own, which the server
// converts.

#include "PipeWireOutput.h"
#include "SoundServer.h"
#include "ToneFile.h"

#include <QTest>

#include <optional>
#include <span>

Q_DECLARE_METATYPE(SoundFormat)

namespace {
// Generous: the checked builds run many times slower, and the machine is shared.
constexpr int drainTimeoutMs = 10'000;
constexpr int serverTimeoutMs = 20'000;

QByteArray tone(double hz, double seconds, SoundFormat format = SoundOutput::usualFormat)
{
    return ToneFile{.leftHz = hz,
                    .rightHz = hz,
                    .seconds = seconds,
                    .rate = format.rate,
                    .channels = format.channels}
        .samples();
}

std::span<const std::uint8_t> bytesOf(const QByteArray& samples)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast): the same bytes, unsigned.
    return {reinterpret_cast<const std::uint8_t*>(samples.constData()),
            static_cast<std::size_t>(samples.size())};
}

// The tones recorded from `fromFrame` on.
QList<PlayedSound::Tone> heardSince(const SoundServer& server, qsizetype fromFrame)
{
    QList<PlayedSound::Tone> heard;
    for (const PlayedSound::Tone& tone : server.recorded().tones()) {
        if (tone.firstFrame >= fromFrame) {
            heard.append(tone);
        }
    }
    return heard;
}

qsizetype recordedFrames(const SoundServer& server)
{
    return server.recorded().bytes().size() / SoundServer::sinkFormat.frameBytes();
}
} // namespace

class TestPipeWireOutput : public QObject {
    Q_OBJECT

    std::optional<SoundServer> server_;

private Q_SLOTS:
    void init();
    void cleanup();

    void promptIsHeardAndDrains_data();
    void promptIsHeardAndDrains();
    void stopCutsThePromptOff();
    void restingOutputRunsNoStreamUntilPlay();
    void serverThatGoesAwayLosesTheOutput();
};

void TestPipeWireOutput::init()
{
    server_.emplace(SoundServer::Kind::PipeWire);
    QVERIFY2(server_->start(), qPrintable(server_->error()));
}

void TestPipeWireOutput::cleanup()
{
    server_.reset();
}

void TestPipeWireOutput::promptIsHeardAndDrains_data()
{
    QTest::addColumn<SoundFormat>("format");
    QTest::newRow("usual format") << SoundOutput::usualFormat;
    QTest::newRow("48 kHz stereo") << SoundFormat{.rate = 48000, .channels = 2};
    QTest::newRow("44,100 Hz in 6 channels") << SoundFormat{.rate = 44100, .channels = 6};
}

void TestPipeWireOutput::promptIsHeardAndDrains()
{
    QFETCH(SoundFormat, format);
    const std::unique_ptr<SoundOutput> output = PipeWireOutput::open();
    QVERIFY(output != nullptr);
    const QByteArray prompt = tone(600.0, 0.3, format);
    const qsizetype from = recordedFrames(*server_);
    output->play(format, bytesOf(prompt));
    QVERIFY(output->queuedBytes() > 0);
    QVERIFY(output->queuedBytes() <= static_cast<std::size_t>(prompt.size()));
    QTRY_COMPARE_WITH_TIMEOUT(output->queuedBytes(), std::size_t{0}, drainTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!heardSince(*server_, from).isEmpty(), drainTimeoutMs);
    const PlayedSound::Tone heard = heardSince(*server_, from).first();
    QVERIFY2(heard.isAt(600.0), qPrintable(QString::number(heard.left.hz)));
    QVERIFY2(heard.seconds() > 0.25, qPrintable(QString::number(heard.seconds())));
    QVERIFY(!output->isLost());
}

void TestPipeWireOutput::stopCutsThePromptOff()
{
    const std::unique_ptr<SoundOutput> output = PipeWireOutput::open();
    QVERIFY(output != nullptr);
    const QByteArray prompt = tone(500.0, 5.0);
    const qsizetype from = recordedFrames(*server_);
    output->play(SoundOutput::usualFormat, bytesOf(prompt));
    QTRY_VERIFY_WITH_TIMEOUT(output->queuedBytes() < static_cast<std::size_t>(prompt.size()),
                             drainTimeoutMs);
    output->stop();
    QCOMPARE(output->queuedBytes(), std::size_t{0});
    // A second after the stop, the tone has ended long before its five seconds.
    QTest::qWait(1000);
    const QList<PlayedSound::Tone> heard = heardSince(*server_, from);
    QVERIFY(!heard.isEmpty());
    QVERIFY2(heard.last().seconds() < 4.0, qPrintable(QString::number(heard.last().seconds())));
}

void TestPipeWireOutput::restingOutputRunsNoStreamUntilPlay()
{
    const std::unique_ptr<SoundOutput> output = PipeWireOutput::open();
    QVERIFY(output != nullptr);
    QVERIFY(server_->hasRunningPlaybackStream());
    output->rest();
    QTRY_VERIFY_WITH_TIMEOUT(!server_->hasRunningPlaybackStream(), serverTimeoutMs);
    const QByteArray prompt = tone(700.0, 0.3);
    const qsizetype from = recordedFrames(*server_);
    output->play(SoundOutput::usualFormat, bytesOf(prompt));
    QTRY_VERIFY_WITH_TIMEOUT(!heardSince(*server_, from).isEmpty(), drainTimeoutMs);
    QVERIFY(server_->hasRunningPlaybackStream());
    QTRY_COMPARE_WITH_TIMEOUT(output->queuedBytes(), std::size_t{0}, drainTimeoutMs);
}

void TestPipeWireOutput::serverThatGoesAwayLosesTheOutput()
{
    const std::unique_ptr<SoundOutput> output = PipeWireOutput::open();
    QVERIFY(output != nullptr);
    server_->stop();
    QTRY_VERIFY_WITH_TIMEOUT(output->isLost(), serverTimeoutMs);
    // Playing on a lost output is harmless; with no server there is no new output, and there is
    // one again once the server is back.
    output->play(SoundOutput::usualFormat, bytesOf(tone(800.0, 0.1)));
    QVERIFY(PipeWireOutput::open() == nullptr);
    QVERIFY2(server_->start(), qPrintable(server_->error()));
    QVERIFY(PipeWireOutput::open() != nullptr);
}

QTEST_GUILESS_MAIN(TestPipeWireOutput)
#include "tst_pipewireoutput.moc"
