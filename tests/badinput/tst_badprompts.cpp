// Broken and unusual prompt files, struck through the keypad capture into the real player with
// SDL's disk audio driver. Whatever the file, the stroke is counted once and the handling ends:
// either the prompt plays (and is heard as its tone) and the capture box is emptied, or the
// stroke throws VoicePromptError and the box keeps its text. None crashes or hangs; how long
// each stroke took is reported in the test log.

#include "AudioOutput.h"
#include "CodedWav.h"
#include "CounterBoard.h"
#include "DiskAudio.h"
#include "KeypadCapture.h"
#include "NativePath.h"
#include "PlayedSound.h"
#include "ToneFile.h"
#include "VoicePromptPlayer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <optional>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

enum class Outcome { Plays, Throws, PlaysOrThrows };

namespace {

constexpr VirtualKey keypadFive = 0x65;
constexpr double toneHz = 500.0;
constexpr qint64 hugeBytes = 100LL * 1024 * 1024;

class RecordingBox : public CaptureBox {
public:
    void clearText() override { ++clears; }

    int clears = 0;
};

ToneFile tone(ToneFile::Encoding encoding, int rate, int channels, double seconds = 0.2)
{
    return ToneFile{.leftHz = toneHz,
                    .rightHz = toneHz,
                    .seconds = seconds,
                    .encoding = encoding,
                    .rate = rate,
                    .channels = channels};
}

QByteArray coded(CodedWav::Codec codec, int rate, int channels)
{
    return CodedWav{.tone = tone(ToneFile::Encoding::Signed16, rate, channels), .codec = codec}
        .wav();
}

// A whole number of seconds of the tone, at least `bytes` long: one second repeated, so that
// the file is written fast.
QByteArray hugeWav(int rate, qint64 bytes)
{
    const ToneFile second = tone(ToneFile::Encoding::Signed16, rate, 2, 1.0);
    const QByteArray samples = second.samples();
    const auto seconds = (bytes + samples.size() - 1) / samples.size();
    const QByteArray data = samples.repeated(seconds);
    const auto dataBytes = static_cast<std::uint32_t>(data.size());
    QByteArray header = second.wav().left(44);
    header = withNumberAt(header, 4, 36 + dataBytes);
    header = withNumberAt(header, 40, dataBytes);
    return header + data;
}

} // namespace

class TestBadPrompts : public QObject {
    Q_OBJECT

    struct Stroke {
        QString error;
        qint64 milliseconds = 0;
        int clears = 0;
        QString count;
    };

    void writePrompt(const QByteArray& bytes) const;
    // Strikes keypad 5 with the player and, while it still plays, waits for `seconds` of sound.
    [[nodiscard]] Stroke strike(double seconds) const;

    // The prompt and the recording of what was played, afresh for each test case.
    std::optional<DiskAudio> dir_;

private Q_SLOTS:
    void init();

    void unusualPrompt_data();
    void unusualPrompt();
    void hugePromptStillCompletesTheStroke_data();
    void hugePromptStillCompletesTheStroke();
    void hostileFileHoldsUpNoStroke_data();
    void hostileFileHoldsUpNoStroke();
    void gigabytePromptPlaysItsBeginning();
    void promptRewrittenWhileStrokesCome();
};

void TestBadPrompts::init()
{
    dir_.emplace();
    QVERIFY(dir_->isValid());
}

void TestBadPrompts::writePrompt(const QByteArray& bytes) const
{
    QFile file(dir_->filePath(QStringLiteral("5.wav")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

TestBadPrompts::Stroke TestBadPrompts::strike(double seconds) const
{
    Stroke stroke;
    const CounterBoard board;
    RecordingBox box;
    {
        VoicePromptPlayer player([this] { return nativePath(dir_->path()); });
        KeypadCapture capture(board, player, box);
        QElapsedTimer timer;
        timer.start();
        try {
            capture.keyDown(keypadFive);
        } catch (const VoicePromptError& error) {
            stroke.error = error.message();
        }
        stroke.milliseconds = timer.elapsed();
        if (stroke.error.isEmpty() && seconds > 0.0 &&
            !(dir_->waitForTone(0.02) && dir_->waitForPlayed(seconds))) {
            stroke.error = QStringLiteral("(nothing was heard)");
        }
    }
    stroke.clears = box.clears;
    stroke.count = board.tile(5).countText();
    return stroke;
}

void TestBadPrompts::unusualPrompt_data()
{
    using Codec = CodedWav::Codec;
    using Encoding = ToneFile::Encoding;
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<Outcome>("outcome");
    // For a prompt that plays: how long its tone is heard; 0 where it is not a tone any more.
    QTest::addColumn<double>("seconds");
    // For one that throws: part of the decoder's text.
    QTest::addColumn<QString>("error");

    const QByteArray plain = tone(Encoding::Signed16, 48000, 2).wav();
    const auto plays = [](const char* name, const QByteArray& file, double seconds) {
        QTest::newRow(name) << file << Outcome::Plays << seconds << QString();
    };
    plays("24-bit", tone(Encoding::Signed24, 44100, 2).wav(), 0.2);
    plays("3 channels", tone(Encoding::Signed16, 48000, 3).wav(), 0.2);
    plays("5 channels", tone(Encoding::Signed16, 22050, 5).wav(), 0.2);
    plays("7 channels", tone(Encoding::Unsigned8, 48000, 7).wav(), 0.2);
    plays("IMA ADPCM mono", coded(Codec::ImaAdpcm, 22050, 1), 0.2);
    plays("IMA ADPCM stereo", coded(Codec::ImaAdpcm, 44100, 2), 0.2);
    plays("MS ADPCM mono", coded(Codec::MsAdpcm, 22050, 1), 0.2);
    plays("MS ADPCM stereo", coded(Codec::MsAdpcm, 44100, 2), 0.2);
    plays("mu-law", coded(Codec::MuLaw, 8000, 1), 0.2);
    plays("A-law", coded(Codec::ALaw, 16000, 2), 0.2);
    // What there is of a data chunk that the file cuts short plays.
    plays("declares more data than it has", withNumberAt(plain, 40, 4 * (plain.size() - 44)), 0.2);
    plays("declares 4 GB of data", withNumberAt(plain, 40, 0xFFFFFFF0), 0.2);
    plays("declares no data, as a recording never finished", withNumberAt(plain, 40, 0), 0.2);
    plays("cut off in the middle", plain.left(44 + (plain.size() - 44) / 2), 0.1);
    // Text about the sound whose inner sizes wrap around to the same place again and again.
    plays("a LIST chunk that loops",
          withChunkFirst(plain, "LIST",
                         QByteArray::fromHex("fffffffffffffffffffffffff7ffffffffffffffffffffff")),
          0.2);
    QTest::newRow("9 channels") << tone(Encoding::Signed16, 48000, 9).wav() << Outcome::Throws
                                << 0.0
                                << QStringLiteral(
                                       "9 channels are too many for a voice prompt (at most 8)");
    QTest::newRow("no channels") << withNumberAt(plain, 20, 1) << Outcome::Throws << 0.0
                                 << QStringLiteral("Channel count is zero.");
    // A few kilobytes at 1 Hz make more than 40 minutes at the output's rate.
    QTest::newRow("5 KB at 1 Hz") << withNumberAt(tone(Encoding::Signed16, 48000, 1, 0.052).wav(),
                                                  24, 1)
                                  << Outcome::PlaysOrThrows << 0.0 << QString();
}

void TestBadPrompts::unusualPrompt()
{
    QFETCH(QByteArray, file);
    QFETCH(Outcome, outcome);
    QFETCH(double, seconds);
    QFETCH(QString, error);

    writePrompt(file);
    const Stroke stroke = strike(seconds + 0.1);
    qInfo("%s in %lld ms", stroke.error.isEmpty() ? "played" : qPrintable(stroke.error),
          stroke.milliseconds);

    QCOMPARE(stroke.count, u"1");
    if (!stroke.error.isEmpty()) {
        QVERIFY2(outcome != Outcome::Plays, qPrintable(stroke.error));
        QVERIFY2(stroke.error.contains(error), qPrintable(stroke.error));
        QCOMPARE(stroke.clears, 0);
        return;
    }
    QVERIFY(outcome != Outcome::Throws);
    QCOMPARE(stroke.clears, 1);
    if (seconds > 0.0) {
        const auto tones = dir_->played().tones();
        QCOMPARE(tones.size(), 1);
        const PlayedSound::Tone& heard = tones.first();
        QVERIFY2(qAbs(heard.seconds() - seconds) < 0.015,
                 qPrintable(QString::number(heard.seconds())));
        QVERIFY2(qAbs(heard.left.hz - toneHz) < toneHz / 100,
                 qPrintable(QString::number(heard.left.hz)));
        QVERIFY2(qAbs(heard.right.hz - toneHz) < toneHz / 100,
                 qPrintable(QString::number(heard.right.hz)));
    }
}

void TestBadPrompts::hugePromptStillCompletesTheStroke_data()
{
    QTest::addColumn<int>("rate");
    QTest::newRow("100 MB at the output's rate") << AudioOutput::rate;
    QTest::newRow("100 MB to resample") << 44100;
}

// The prompt plays from its start; the player is destroyed while it still sounds.
void TestBadPrompts::hugePromptStillCompletesTheStroke()
{
    QFETCH(int, rate);
    writePrompt(hugeWav(rate, hugeBytes));

    const Stroke stroke = strike(0.3);
    qInfo("the stroke took %lld ms", stroke.milliseconds);
    QVERIFY2(stroke.error.isEmpty(), qPrintable(stroke.error));
    QCOMPARE(stroke.count, u"1");
    QCOMPARE(stroke.clears, 1);
    const auto tones = dir_->played().tones();
    QCOMPARE(tones.size(), 1);
    QVERIFY2(qAbs(tones.first().left.hz - toneHz) < toneHz / 100,
             qPrintable(QString::number(tones.first().left.hz)));
}

enum class Hostile { NamedPipe, DeviceNode, Folder, Unreadable, Empty, TenMinutes };

void TestBadPrompts::hostileFileHoldsUpNoStroke_data()
{
    QTest::addColumn<Hostile>("hostile");
    // What the error names; empty where the prompt plays.
    QTest::addColumn<QString>("error");
    QTest::newRow("named pipe") << Hostile::NamedPipe
                                << QStringLiteral(
                                       "Couldn't open %1: it is a named pipe, not a file");
    QTest::newRow("device node") << Hostile::DeviceNode
                                 << QStringLiteral("Couldn't open %1: it is a device, not a file");
    QTest::newRow("folder") << Hostile::Folder
                            << QStringLiteral("Couldn't open %1: it is a folder, not a file");
    QTest::newRow("unreadable") << Hostile::Unreadable
                                << QStringLiteral("Couldn't open %1: Permission denied");
    QTest::newRow("empty") << Hostile::Empty << QStringLiteral("%1: the file is empty");
    QTest::newRow("ten minutes") << Hostile::TenMinutes << QString();
}

// Nothing a prompt file can be holds up the window: three strokes each, all counted; how long
// each took is reported in the test log (bench/ measures it).
void TestBadPrompts::hostileFileHoldsUpNoStroke()
{
    QFETCH(Hostile, hostile);
    QFETCH(QString, error);
    const QString path = dir_->filePath(QStringLiteral("5.wav"));
    switch (hostile) {
    case Hostile::NamedPipe:
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Hostile::DeviceNode:
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        break;
    case Hostile::Folder:
        QVERIFY(QDir().mkdir(path));
        break;
    case Hostile::Unreadable:
        if (geteuid() == 0) {
            QSKIP("the superuser reads every file");
        }
        writePrompt(tone(ToneFile::Encoding::Signed16, 48000, 2).wav());
        QVERIFY(QFile::setPermissions(path, {}));
        break;
    case Hostile::Empty:
        writePrompt({});
        break;
    case Hostile::TenMinutes:
        writePrompt(hugeWav(44100, 600LL * 44100 * 4));
        break;
    }
    const CounterBoard board;
    RecordingBox box;
    VoicePromptPlayer player([this] { return nativePath(dir_->path()); });
    KeypadCapture capture(board, player, box);
    for (int stroke = 1; stroke <= 3; ++stroke) {
        QElapsedTimer timer;
        timer.start();
        try {
            capture.keyDown(keypadFive);
            QVERIFY(error.isEmpty());
        } catch (const VoicePromptError& raised) {
            QCOMPARE(raised.message(), error.arg(path));
        }
        qInfo("stroke %d handled in %lld ms", stroke, timer.elapsed());
        QCOMPARE(board.tile(5).countText(), QString::number(stroke));
    }
    if (error.isEmpty()) {
        QVERIFY(dir_->waitForTone(0.2));
    }
}

// A 1 GB prompt: its first part plays. The peak memory from the stroke on is reported in the test
// log: it stays far below the file's size.
void TestBadPrompts::gigabytePromptPlaysItsBeginning()
{
    constexpr qint64 gigabyte = 1LL << 30;
    const QByteArray start = hugeWav(AudioOutput::rate, 8LL * 1024 * 1024);
    QByteArray header = withNumberAt(start, 4, static_cast<std::uint32_t>(gigabyte - 8));
    header = withNumberAt(header, 40, static_cast<std::uint32_t>(gigabyte - 44));
    writePrompt(header);
    // The rest is a hole in the file: silence, read as zeros.
    QVERIFY(QFile::resize(dir_->filePath(QStringLiteral("5.wav")), gigabyte));

    // From here on, the peak is this test's own.
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    QVERIFY(clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1);
    clearRefs.close();
    const Stroke stroke = strike(0.5);
    qInfo("the stroke took %lld ms", stroke.milliseconds);
    QVERIFY2(stroke.error.isEmpty(), qPrintable(stroke.error));
    const auto tones = dir_->played().tones();
    QCOMPARE(tones.size(), 1);
    QVERIFY2(qAbs(tones.first().left.hz - toneHz) < toneHz / 100,
             qPrintable(QString::number(tones.first().left.hz)));
    QFile status(QStringLiteral("/proc/self/status"));
    QVERIFY(status.open(QIODevice::ReadOnly));
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            qInfo("peak memory since the stroke: %s", line.mid(6).trimmed().constData());
        }
    }
}

// The file is rewritten, between a tone and a text, while strokes come: each stroke is counted,
// and either plays or says why not.
void TestBadPrompts::promptRewrittenWhileStrokesCome()
{
    const QByteArray wav = tone(ToneFile::Encoding::Signed16, 48000, 2, 2.0).wav();
    const QString path = dir_->filePath(QStringLiteral("5.wav"));
    writePrompt(wav);
    // Stopped and joined however the test ends.
    const std::jthread writer([&](const std::stop_token& stop) {
        for (int round = 0; !stop.stop_requested(); ++round) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                const QByteArray bytes = round % 3 == 2 ? QByteArray("not a prompt") : wav;
                for (qsizetype at = 0; at < bytes.size(); at += 4096) {
                    file.write(bytes.mid(at, 4096));
                }
            }
        }
    });
    const CounterBoard board;
    RecordingBox box;
    {
        VoicePromptPlayer player([this] { return nativePath(dir_->path()); });
        KeypadCapture capture(board, player, box);
        for (int stroke = 1; stroke <= 50; ++stroke) {
            try {
                capture.keyDown(keypadFive);
            } catch (const VoicePromptError& raised) {
                QVERIFY2(raised.message().startsWith(path + QStringLiteral(": ")),
                         qPrintable(raised.message()));
            }
            QTest::qWait(20);
        }
    }
    QCOMPARE(board.tile(5).countText(), u"50");
}

QTEST_GUILESS_MAIN(TestBadPrompts)
#include "tst_badprompts.moc"
