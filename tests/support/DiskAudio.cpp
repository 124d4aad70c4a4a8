/*
 * Selects SDL's disk driver through the environment, then tells what was played by reading the
 * driver's growing output file afresh on each call, which the waits poll until enough has arrived.
 */
#include "DiskAudio.h"

#include "AudioOutput.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {
constexpr int recordingTimeoutMs = 20'000;
} // namespace

DiskAudio::DiskAudio()
{
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(outputPath()));
}

QString DiskAudio::outputPath() const
{
    return dir_.filePath(QStringLiteral("played.raw"));
}

qint64 DiskAudio::outputSize() const
{
    return QFileInfo(outputPath()).size();
}

PlayedSound DiskAudio::played() const
{
    return PlayedSound::fromFile(outputPath());
}

bool DiskAudio::waitForPlayed(double seconds) const
{
    // Fixed at the call, so sound recorded earlier does not count.
    const qint64 target = outputSize() + bytesOf(seconds);
    return QTest::qWaitFor([&] { return outputSize() >= target; }, recordingTimeoutMs);
}

bool DiskAudio::waitForTone(double seconds, qsizetype count) const
{
    return QTest::qWaitFor(
        [&] {
            const QList<PlayedSound::Tone> tones = played().tones();
            return tones.size() >= count && tones.back().seconds() >= seconds;
        },
        recordingTimeoutMs);
}

qint64 DiskAudio::bytesOf(double seconds)
{
    // Truncates to whole frames before multiplying, so the result is a multiple of the frame size.
    return static_cast<qint64>(seconds * AudioOutput::rate) * AudioOutput::frameBytes;
}
