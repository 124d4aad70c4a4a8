/*
 * Has VoicePromptPlayer play generated tones and checks the length, pitch and level of what was
 * recorded, and the errors that a bad prompt raises. A case writes tones as numbered WAV files
 * into a fresh folder, asks the player for a digit, waits until enough sound is recorded and then
 * examines the recording. PlayVoicePrompt returns while the prompt still sounds, so the waits
 * decide when a prompt is cut off or left to end. Several cases keep the player in an inner block,
 * so that it is destroyed, and its sound over, before the recording is read.
 */
#include "AudioOutput.h"
#include "DiskAudio.h"
#include "NativePath.h"
#include "PlayedSound.h"
#include "ToneFile.h"
#include "VoicePromptPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTest>
#include <SDL.h>
#include <array>
#include <csignal>
#include <cstring>
#include <optional>

// Qt Test runs the private slots in the order declared here and calls init() before every data
// row, so cases share no files through dir_. The player's folder function captures this and reads
// dir_ when called, so dir_ must outlive the player.
class TestVoicePromptPlayer : public QObject {
    Q_OBJECT

    [[nodiscard]] std::filesystem::path folder() const { return nativePath(dir_->path()); }

    // The prompts and the recording of what was played, afresh for each test case.
    std::optional<DiskAudio> dir_;

private Q_SLOTS:
    void init();

    void playsThePromptOfEachDigit();
    void laterPromptCutsOffTheOneSounding();
    void convertsEveryEncoding_data();
    void convertsEveryEncoding();
    void asksForThePromptFolderAtEveryPrompt();
    void promptsComeFromTheExecutablesFolder();
    void failedPromptThrowsAndStopsTheOneSounding_data();
    void failedPromptThrowsAndStopsTheOneSounding();
    void withoutSoundDevicePromptsAreSilent_data();
    void withoutSoundDevicePromptsAreSilent();
    void destroyingThePlayerStopsTheSoundAndSdlAudio();
    void interruptAndTerminateStillEndTheProgram();
};

// What failedPromptThrowsAndStopsTheOneSounding() puts at the failing prompt's path: no entry, a
// file holding the row's contents, or a directory with a file's name.
enum class Setup { Nothing, File, Folder };

namespace {

QString promptName(int digit)
{
    return QString::number(digit) + QStringLiteral(".wav");
}

// A tone per digit, 100 Hz apart.
ToneFile digitTone(int digit, double seconds)
{
    // Digit 1 gives 400 Hz and digit 9 gives 1200 Hz. The 100 Hz steps are far wider than the 1 %
    // that verifyTone() allows (12 Hz at 1200 Hz), so a wrong digit's prompt cannot pass.
    const double hz = 300.0 + 100.0 * digit;
    return ToneFile{.leftHz = hz, .rightHz = hz, .seconds = seconds};
}

// The peak expected on the 16-bit scale, where 32767 is the highest sample.
constexpr int fullLevel = static_cast<int>(ToneFile::amplitude * 32767);
// How far a recorded tone's length may be from its prompt's.
constexpr double lengthSlack = 0.003;

// A failed QVERIFY2 returns from this helper only: the failure is recorded, but the calling test
// goes on with its next statement.
void verifyTone(const PlayedSound::Tone& tone, const ToneFile& prompt)
{
    // A mono prompt must be heard alike on both sides, so its own rightHz is ignored. The mono
    // rows of convertsEveryEncoding_data() set 700 Hz there and still expect 500 Hz on the right.
    const double rightHz = prompt.channels == 1 ? prompt.leftHz : prompt.rightHz;
    QVERIFY2(qAbs(tone.seconds() - prompt.seconds) < lengthSlack,
             qPrintable(QString::number(tone.seconds())));
    // One per cent of the pitch: a 500 Hz tone may be measured between 495 and 505 Hz.
    QVERIFY2(qAbs(tone.left.hz - prompt.leftHz) < prompt.leftHz / 100,
             qPrintable(QString::number(tone.left.hz)));
    QVERIFY2(qAbs(tone.right.hz - rightHz) < rightHz / 100,
             qPrintable(QString::number(tone.right.hz)));
    // Five per cent of the level, which catches a conversion that scales samples wrongly.
    QVERIFY2(qAbs(tone.left.peak - fullLevel) < fullLevel / 20,
             qPrintable(QString::number(tone.left.peak)));
    QVERIFY2(qAbs(tone.right.peak - fullLevel) < fullLevel / 20,
             qPrintable(QString::number(tone.right.peak)));
}

} // namespace

void TestVoicePromptPlayer::init()
{
    // emplace() destroys the previous case's DiskAudio before it makes the new one. The last one
    // lives until the test object goes.
    dir_.emplace();
    QVERIFY(dir_->isValid());
}

void TestVoicePromptPlayer::playsThePromptOfEachDigit()
{
    constexpr double seconds = 0.15;
    for (int digit = 1; digit <= 9; ++digit) {
        QVERIFY(digitTone(digit, seconds).write(dir_->filePath(promptName(digit))));
    }
    {
        VoicePromptPlayer player([this] { return folder(); });
        // Each prompt is heard to its end before the next stroke: the player sounds it a little
        // after the stroke, on a thread of its own.
        for (int digit = 1; digit <= 9; ++digit) {
            player.PlayVoicePrompt(digit);
            // The prompts run upwards from 1, so digit is also the number of prompts asked for so
            // far. The slack lets a tone measured slightly short, 0.147 s of 0.15 s, still count.
            QVERIFY(dir_->waitForTone(seconds - lengthSlack, digit));
            QVERIFY(dir_->waitForPlayed(0.05));
        }
    }
    const auto tones = dir_->played().tones();
    // Also guards the indexing below: a mismatch returns here, before at() could go out of range.
    QCOMPARE(tones.size(), 9);
    for (int digit = 1; digit <= 9; ++digit) {
        verifyTone(tones.at(digit - 1), digitTone(digit, seconds));
    }
}

// The second prompt starts at once and from its first frame; the first is heard up to then.
void TestVoicePromptPlayer::laterPromptCutsOffTheOneSounding()
{
    // The first prompt is long enough to be still sounding when the second is asked for after
    // about 0.25 s.
    const ToneFile first = digitTone(1, 1.0);
    const ToneFile second = digitTone(2, 0.3);
    QVERIFY(first.write(dir_->filePath(promptName(1))));
    QVERIFY(second.write(dir_->filePath(promptName(2))));
    {
        VoicePromptPlayer player([this] { return folder(); });
        player.PlayVoicePrompt(1);
        QVERIFY(dir_->waitForPlayed(0.25));
        player.PlayVoicePrompt(2);
        QVERIFY(dir_->waitForPlayed(second.seconds + 0.1));
    }
    // Both prompts are already in the output format, so they must appear byte for byte.
    const QByteArray output = dir_->played().bytes();
    const QByteArray firstSamples = first.samples();
    const QByteArray secondSamples = second.samples();
    // Only the opening of the first prompt is searched for, because the whole of it must not
    // appear once it is cut off. The second is searched for in full, which proves that it was
    // played from first byte to last.
    const qsizetype firstStart = output.indexOf(firstSamples.left(4096));
    const qsizetype secondStart = output.indexOf(secondSamples);
    QVERIFY(firstStart >= 0);
    // indexOf() gives -1 when nothing matches, so being above firstStart also shows that the
    // second prompt was found.
    QVERIFY(secondStart > firstStart);
    const qsizetype firstPlayed = secondStart - firstStart;
    // At least 0.2 s of the 0.25 s waited for must be there, and less than the full second, so the
    // first prompt was both heard and cut.
    QVERIFY(firstPlayed >= DiskAudio::bytesOf(0.2));
    QVERIFY(firstPlayed < firstSamples.size());
    QCOMPARE(output.mid(firstStart, firstPlayed), firstSamples.left(firstPlayed));
    const qsizetype end = secondStart + secondSamples.size();
    // Only silence may follow the second prompt: the first must not resume. If the recording ends
    // exactly with the prompt, both sides are empty and equal.
    QCOMPARE(output.mid(end), QByteArray(output.size() - end, '\0'));
}

void TestVoicePromptPlayer::convertsEveryEncoding_data()
{
    using Encoding = ToneFile::Encoding;
    QTest::addColumn<ToneFile>("prompt");
    // The two sides differ in pitch, so a stereo conversion that swaps or mixes the channels fails
    // in verifyTone().
    const auto row = [](const char* name, Encoding encoding, int rate, int channels) {
        QTest::newRow(name) << ToneFile{.leftHz = 500.0,
                                        .rightHz = 700.0,
                                        .seconds = 0.25,
                                        .encoding = encoding,
                                        .rate = rate,
                                        .channels = channels};
    };
    row("8-bit mono 22050 Hz", Encoding::Unsigned8, 22050, 1);
    row("8-bit stereo 48000 Hz", Encoding::Unsigned8, 48000, 2);
    row("16-bit mono 48000 Hz", Encoding::Signed16, 48000, 1);
    row("16-bit stereo 44100 Hz", Encoding::Signed16, 44100, 2);
    row("24-bit stereo 48000 Hz", Encoding::Signed24, 48000, 2);
    row("32-bit mono 44100 Hz", Encoding::Signed32, 44100, 1);
    row("32-bit stereo 22050 Hz", Encoding::Signed32, 22050, 2);
    row("float mono 22050 Hz", Encoding::Float32, 22050, 1);
    row("float stereo 44100 Hz", Encoding::Float32, 44100, 2);
}

void TestVoicePromptPlayer::convertsEveryEncoding()
{
    QFETCH(ToneFile, prompt);
    QVERIFY(prompt.write(dir_->filePath(promptName(6))));
    {
        VoicePromptPlayer player([this] { return folder(); });
        player.PlayVoicePrompt(6);
        // The extra 0.1 s leaves room for the prompt to end, so that its length can be measured.
        QVERIFY(dir_->waitForPlayed(prompt.seconds + 0.1));
    }
    const auto tones = dir_->played().tones();
    QCOMPARE(tones.size(), 1);
    verifyTone(tones.first(), prompt);
}

void TestVoicePromptPlayer::asksForThePromptFolderAtEveryPrompt()
{
    const QString plain = dir_->filePath(QStringLiteral("plain"));
    // Spaces, umlauts, Chinese characters and a symbol check that the path survives the conversion
    // by nativePath() and the opening of the file.
    const QString unusual = dir_->filePath(QStringLiteral("Zähl Töne 計数 ✓"));
    const ToneFile plainTone = digitTone(8, 0.15);
    const ToneFile unusualTone = digitTone(2, 0.15);
    QVERIFY(QDir().mkdir(plain));
    QVERIFY(QDir().mkdir(unusual));
    QVERIFY(plainTone.write(plain + QStringLiteral("/5.wav")));
    QVERIFY(unusualTone.write(unusual + QStringLiteral("/5.wav")));

    QString current = plain;
    {
        // The function captures current by reference, so the assignment between the prompts
        // changes its answer. Both folders hold a 5.wav, at 1100 Hz and at 500 Hz; a player that
        // kept the first folder would sound 1100 Hz twice.
        VoicePromptPlayer player([&current] { return nativePath(current); });
        player.PlayVoicePrompt(5);
        QVERIFY(dir_->waitForPlayed(0.25));
        current = unusual;
        player.PlayVoicePrompt(5);
        QVERIFY(dir_->waitForPlayed(0.25));
    }
    const auto tones = dir_->played().tones();
    QCOMPARE(tones.size(), 2);
    verifyTone(tones.at(0), plainTone);
    verifyTone(tones.at(1), unusualTone);
}

// A prompt of the same name in the working directory must not be the one heard.
void TestVoicePromptPlayer::promptsComeFromTheExecutablesFolder()
{
    const ToneFile besideExecutable = digitTone(9, 0.15);
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(promptName(9));
    QVERIFY(besideExecutable.write(path));
    // This prompt lies outside dir_, beside the test program, so it has to be removed separately,
    // also when a later check returns early.
    const auto removePrompt = qScopeGuard([&path] { QFile::remove(path); });
    // The decoy has the same file name but sounds at 400 Hz instead of 1200 Hz.
    QVERIFY(digitTone(1, 0.15).write(dir_->filePath(promptName(9))));
    const QString workingDirectory = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir_->path()));
    // Runs on each way out of the function, so the next init() does not replace dir_ while its
    // folder is still the working directory.
    const auto restoreWorkingDirectory =
        qScopeGuard([&workingDirectory] { QDir::setCurrent(workingDirectory); });
    {
        // Made without a folder function, unlike the other players here, to test the default
        // folder.
        VoicePromptPlayer player;
        player.PlayVoicePrompt(9);
        QVERIFY(dir_->waitForPlayed(0.25));
    }
    const auto tones = dir_->played().tones();
    QCOMPARE(tones.size(), 1);
    verifyTone(tones.first(), besideExecutable);
}

void TestVoicePromptPlayer::failedPromptThrowsAndStopsTheOneSounding_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QByteArray>("contents");
    // The whole message; %1 stands for the prompt's path.
    QTest::addColumn<QString>("message");

    QByteArray mpeg = digitTone(5, 0.1).wav();
    // In a plain WAV header the format tag starts at byte 20, after 12 bytes of RIFF header and 8
    // of chunk header. Changing it makes the file claim another encoding while its samples stay as
    // they were.
    mpeg[20] = 0x55;

    QTest::newRow("missing file") << Setup::Nothing << QByteArray()
                                  << QStringLiteral("Couldn't open %1: No such file or directory");
    QTest::newRow("text file") << Setup::File << QByteArray("Five: five cells counted.\n")
                               << QStringLiteral("%1: it is not a WAV file");
    QTest::newRow("empty file") << Setup::File << QByteArray()
                                << QStringLiteral("%1: the file is empty");
    // Thirty bytes end inside the format chunk, before a data chunk can begin.
    QTest::newRow("truncated header") << Setup::File << digitTone(5, 0.1).wav().left(30)
                                      << QStringLiteral("%1: it has no data chunk");
    QTest::newRow("unsupported encoding")
        << Setup::File << mpeg
        << QStringLiteral("%1: Error in WAV/W64/RF64 file. Malformed 'fmt ' chunk.");
    QTest::newRow("twelve channels")
        << Setup::File << ToneFile{.channels = 12}.wav()
        << QStringLiteral("%1: 12 channels are too many for a voice prompt (at most 8)");
    QTest::newRow("folder") << Setup::Folder << QByteArray()
                            << QStringLiteral("Couldn't open %1: it is a folder, not a file");
}

// The failed prompt names its file and says why, and it cuts off the prompt still sounding.
void TestVoicePromptPlayer::failedPromptThrowsAndStopsTheOneSounding()
{
    QFETCH(Setup, setup);
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);

    const ToneFile sounding = digitTone(1, 0.5);
    QVERIFY(sounding.write(dir_->filePath(promptName(1))));
    const QString failing = dir_->filePath(promptName(5));
    if (setup == Setup::File) {
        // The file object ends with this branch, which flushes and closes it before the player
        // reads the prompt.
        QFile file(failing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(contents), contents.size());
    } else if (setup == Setup::Folder) {
        QVERIFY(QDir().mkdir(failing));
    }
    {
        VoicePromptPlayer player([this] { return folder(); });
        player.PlayVoicePrompt(1);
        // Makes sure that the first prompt is really sounding, so that there is something to cut
        // off.
        QVERIFY(dir_->waitForPlayed(0.1));
        try {
            player.PlayVoicePrompt(5);
            QFAIL("no VoicePromptError");
        } catch (const VoicePromptError& error) {
            // The error is thrown by the call itself, on the caller's thread, and arg() puts the
            // failing path in place of %1.
            QCOMPARE(error.message(), message.arg(failing));
        }
        // Waits for as long as the whole first prompt, so that it would show at full length if it
        // had not been stopped.
        QVERIFY(dir_->waitForPlayed(sounding.seconds));
    }
    const QList<PlayedSound::Tone> tones = dir_->played().tones();
    QCOMPARE(tones.size(), 1);
    // The bound is 0.3 s: the 0.1 s waited for before the failing stroke, and 0.2 s for the stop
    // to take effect.
    QVERIFY2(tones.first().seconds() < sounding.seconds - 0.2,
             qPrintable(QString::number(tones.first().seconds())));
}

void TestVoicePromptPlayer::withoutSoundDevicePromptsAreSilent_data()
{
    QTest::addColumn<QByteArray>("driver");
    QTest::addColumn<QString>("diskFile");

    QTest::newRow("no such driver") << QByteArray("quorvik-no-such-driver") << QString();
    // SDL's disk driver writes to a file, and the folder named here does not exist, so the driver
    // is found but its device fails to open.
    QTest::newRow("device cannot open")
        << QByteArray("disk") << QStringLiteral("no such folder/played.raw");
}

// Strokes without a device are silent and raise nothing; once a device opens, prompts sound again.
void TestVoicePromptPlayer::withoutSoundDevicePromptsAreSilent()
{
    QFETCH(QByteArray, driver);
    QFETCH(QString, diskFile);

    qputenv("SDL_AUDIODRIVER", driver);
    if (!diskFile.isEmpty()) {
        qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir_->filePath(diskFile)));
    }
    QVERIFY(digitTone(3, 0.1).write(dir_->filePath(promptName(3))));

    VoicePromptPlayer player([this] { return folder(); });
    player.PlayVoicePrompt(3);
    player.PlayVoicePrompt(3);
    // A missing device hides no bad prompt: 4.wav was never written, so this stroke still throws.
    QVERIFY_THROWS_EXCEPTION(VoicePromptError, player.PlayVoicePrompt(4));

    // Gives the sound thread time to try the device before the check that no recording was made.
    QTest::qWait(200);
    QVERIFY(!QFile::exists(dir_->outputPath()));

    // The same player must pick up the new settings, so one failed opening may not silence it for
    // good.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(dir_->outputPath()));
    player.PlayVoicePrompt(3);
    // Polls, since the prompt sounds on another thread. One tone is expected from this stroke; the
    // two silent ones before it are not made up for.
    QTRY_COMPARE(dir_->played().tones().size(), 1);
}

void TestVoicePromptPlayer::destroyingThePlayerStopsTheSoundAndSdlAudio()
{
    const ToneFile longPrompt = digitTone(7, 2.0);
    QVERIFY(longPrompt.write(dir_->filePath(promptName(7))));
    // Held in an optional so that reset() can destroy the player at a chosen moment, while the
    // prompt sounds.
    std::optional<VoicePromptPlayer> player(std::in_place, [this] { return folder(); });
    player->PlayVoicePrompt(7);
    // Returned while the prompt is still sounding.
    QVERIFY(dir_->outputSize() < DiskAudio::bytesOf(longPrompt.seconds));
    QVERIFY(dir_->waitForPlayed(0.3));
    player.reset();

    // Zero means that SDL's audio subsystem has been shut down by the time the destructor returns.
    QCOMPARE(SDL_WasInit(SDL_INIT_AUDIO), 0U);
    const auto tones = dir_->played().tones();
    QCOMPARE(tones.size(), 1);
    QVERIFY(tones.first().seconds() > 0.2);
    // Below 1.5 s of the 2 s prompt: the destructor must cut the sound off rather than let it play
    // out.
    QVERIFY(tones.first().seconds() < longPrompt.seconds - 0.5);
}

// Creates a QCoreApplication, which applicationDirPath() needs, without requiring a display.
QTEST_GUILESS_MAIN(TestVoicePromptPlayer)
#include "tst_voicepromptplayer.moc"

// SDL would otherwise catch them to queue a quit event that nobody reads, so the program would
// no longer end on Ctrl+C or at logout once a prompt has sounded. SDL takes over only signals
// that have their default handling, which the test framework's handlers hide; they are put back
// at the end.
void TestVoicePromptPlayer::interruptAndTerminateStillEndTheProgram()
{
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    std::array<struct sigaction, 2> testHandlers{};
    QCOMPARE(sigaction(SIGINT, &byDefault, &testHandlers[0]), 0);
    QCOMPARE(sigaction(SIGTERM, &byDefault, &testHandlers[1]), 0);
    // Declared before the player, so it runs after the player is destroyed, and also when a check
    // returns early.
    const auto restore = qScopeGuard([&testHandlers] {
        sigaction(SIGINT, &testHandlers[0], nullptr);
        sigaction(SIGTERM, &testHandlers[1], nullptr);
    });

    QVERIFY(digitTone(2, 0.05).write(dir_->filePath(promptName(2))));
    VoicePromptPlayer player([this] { return folder(); });
    player.PlayVoicePrompt(2);
    // SDL starts on the player's sound thread. Looking at the signals sooner could pass merely
    // because SDL had not yet had the chance to change them.
    QTRY_VERIFY(SDL_WasInit(SDL_INIT_AUDIO) != 0);

    for (const int signal : {SIGINT, SIGTERM}) {
        struct sigaction now {};
        // With a null new action, sigaction() only reports the current handling and changes
        // nothing.
        QCOMPARE(sigaction(signal, nullptr, &now), 0);
        QVERIFY2(now.sa_handler == SIG_DFL, strsignal(signal));
    }
}
