/*
 * Turns raw device output into a list of tones with length, pitch and peak level. The bytes are
 * copied into 16-bit samples once, at construction; tones() then walks the frames, splits them at
 * near-silent gaps and passes each stretch to measure() once per channel. Nothing is cached, so
 * tones() computes its list anew on each call.
 */
#include "PlayedSound.h"

#include "AudioOutput.h"

#include <QFile>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

static_assert(AudioOutput::sampleFormat == AUDIO_S16SYS && AudioOutput::channels == 2,
              "PlayedSound reads interleaved 16-bit stereo frames");

namespace {
// Far below the tones' level, far above the converters' rounding.
constexpr int quietLevel = 256;
// 10 ms in frames, 480 at 48000 Hz. The few quiet frames where a wave passes through zero stay far
// below it and do not split a tone.
constexpr qsizetype gapFrames = AudioOutput::rate / 100;
} // namespace

double PlayedSound::Tone::seconds() const
{
    return static_cast<double>(frames) / AudioOutput::rate;
}

bool PlayedSound::Tone::isAt(double hz) const
{
    // For 440 Hz the pitch has to lie between 308 and 453.2 Hz, both excluded; an unmeasured pitch
    // of 0 does not match a positive hz.
    return left.hz > hz * 0.7 && left.hz < hz * 1.03;
}

PlayedSound PlayedSound::fromFile(const QString& path)
{
    QFile file(path);
    return PlayedSound(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

// samples_ is sized from bytes_, which works because bytes_ is declared first and so already holds
// the moved data. The division drops an odd last byte.
PlayedSound::PlayedSound(QByteArray bytes)
    : bytes_(std::move(bytes))
    , samples_(static_cast<std::size_t>(bytes_.size()) / sizeof(std::int16_t))
{
    if (!samples_.empty()) {
        std::memcpy(samples_.data(), bytes_.constData(), samples_.size() * sizeof(std::int16_t));
    }
}

qsizetype PlayedSound::frameCount() const
{
    return static_cast<qsizetype>(samples_.size()) / AudioOutput::channels;
}

int PlayedSound::sample(qsizetype frame, int channel) const
{
    return samples_[static_cast<std::size_t>(frame * AudioOutput::channels + channel)];
}

bool PlayedSound::isQuiet(qsizetype frame) const
{
    return std::abs(sample(frame, 0)) <= quietLevel && std::abs(sample(frame, 1)) <= quietLevel;
}

QList<PlayedSound::Tone> PlayedSound::tones() const
{
    QList<Tone> tones;
    qsizetype frame = 0;
    while (frame < frameCount()) {
        while (frame < frameCount() && isQuiet(frame)) {
            ++frame;
        }
        if (frame == frameCount()) {
            break;
        }
        const qsizetype first = frame;
        qsizetype lastLoud = frame;
        while (frame < frameCount() && frame - lastLoud < gapFrames) {
            if (!isQuiet(frame)) {
                lastLoud = frame;
            }
            ++frame;
        }
        // Ends at the last loud frame, leaving out the gap: loud from 100 to 579 gives 480 frames.
        const qsizetype frames = lastLoud + 1 - first;
        tones.append(Tone{first, frames, measure(first, frames, 0), measure(first, frames, 1)});
    }
    return tones;
}

// The frequency counts the upward zero crossings and the time from the first to the last of them,
// which is exact to a fraction of a sample for a pure tone.
PlayedSound::Channel PlayedSound::measure(qsizetype firstFrame, qsizetype frames, int channel) const
{
    Channel measured;
    qsizetype crossings = 0;
    qsizetype firstCrossing = 0;
    qsizetype lastCrossing = 0;
    for (qsizetype frame = firstFrame; frame < firstFrame + frames; ++frame) {
        const int value = sample(frame, channel);
        measured.peak = std::max(measured.peak, std::abs(value));
        if (frame > firstFrame && sample(frame - 1, channel) < 0 && value >= 0) {
            if (crossings == 0) {
                firstCrossing = frame;
            }
            lastCrossing = frame;
            ++crossings;
        }
    }
    if (crossings > 1) {
        // Crossings at frames 480, 960 and 1440 span two periods: 2 * 48000 / 960 = 100 Hz. With
        // fewer than two crossings, hz stays 0.
        measured.hz = static_cast<double>(crossings - 1) * AudioOutput::rate /
                      static_cast<double>(lastCrossing - firstCrossing);
    }
    return measured;
}
