/*
 * Judges from a sound server's recordings whether each struck prompt arrived complete, and how
 * late. The constructor turns each recording into a list of tones once; hear() picks out those in
 * a stroke's time window, and framesLostAtStart() goes back to the raw samples to account for a
 * clipped beginning. Both vectors and the server are indexed alike, by recorder from zero. Build
 * the object after the strokes have sounded, since it picks up nothing later.
 */
#include "HeardPrompts.h"

#include "SoundServer.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace prompts {

ToneFile toneOf(int digit)
{
    // Digits lie 100 Hz apart, from 400 Hz for 1 to 1200 Hz for 9, far wider than the half percent
    // that hear() allows.
    const double hz = 300.0 + 100.0 * digit;
    return ToneFile{.leftHz = hz, .rightHz = hz, .seconds = seconds};
}

bool writeAll(const QString& folder)
{
    for (int digit = 1; digit <= 9; ++digit) {
        // The first failure ends the loop; files already written stay.
        if (!toneOf(digit).write(folder + QStringLiteral("/%1.wav").arg(digit))) {
            return false;
        }
    }
    return true;
}

// The server is held by reference and must outlive this object. Later loops ask it for its
// recorder count again: had that grown, at() would throw.
HeardPrompts::HeardPrompts(const SoundServer& server)
    : server_(server)
{
    recorded_.reserve(static_cast<std::size_t>(server.recorders()));
    recordings_.reserve(static_cast<std::size_t>(server.recorders()));
    for (int recording = 0; recording < server.recorders(); ++recording) {
        recorded_.push_back(server.recorded(recording));
        recordings_.push_back(recorded_.back().tones());
    }
}

Hearing HeardPrompts::hear(int digit, qint64 struckNs, qint64 nextNs, const QString& label,
                           int number) const
{
    const double hz = toneOf(digit).leftHz;
    Hearing hearing;
    for (int recording = 0; recording < server_.recorders(); ++recording) {
        // Both ends move by the same lead, so one window ends where the next begins: strokes at
        // 1000 and 1400 ms give 950 to 1350 ms.
        const QList<PlayedSound::Tone> heard =
            server_.tonesBetween(recordings_.at(static_cast<std::size_t>(recording)),
                                 struckNs - windowLeadNs, nextNs - windowLeadNs, recording);
        if (heard.isEmpty()) {
            std::fprintf(stderr, "%s: prompt %d not heard by recorder %d\n", qPrintable(label),
                         number, recording + 1);
            tellAround(recording, struckNs, nextNs);
            continue;
        }
        const PlayedSound::Tone& tone = heard.first();
        const qsizetype lost = framesLostAtStart(recording, tone, digit).value_or(0);
        const double lostSeconds = static_cast<double>(lost) / SoundServer::sinkFormat.rate;
        // Missing frames count towards the length: 0.295 s heard plus 0.005 s found missing
        // passes, while without a match the same piece is 5 ms short and fails.
        const bool whole = heard.size() == 1 &&
                           qAbs(tone.seconds() + lostSeconds - seconds) < 0.002 &&
                           qAbs(tone.left.hz - hz) < hz / 200;
        hearing.wholeIn += whole ? 1 : 0;
        // A sound timed 12 ms after the stroke with 5 ms lost gives 7 ms. The result can be
        // negative, as the window opens before the stroke.
        const double after =
            static_cast<double>(server_.timeOf(tone.firstFrame, recording) - struckNs) / 1e6 -
            lostSeconds * 1e3;
        hearing.delayMs = hearing.delayMs.value_or(after);
        std::fprintf(stderr,
                     "%s: prompt %d heard by recorder %d %.1f ms after its stroke, %.4f s at %.1f "
                     "Hz in %lld pieces\n",
                     qPrintable(label), number, recording + 1, after, tone.seconds(), tone.left.hz,
                     static_cast<long long>(heard.size()));
        if (!whole) {
            tellAround(recording, struckNs, nextNs);
        }
    }
    hearing.whole = hearing.wholeIn > 0;
    return hearing;
}

std::optional<qsizetype>
HeardPrompts::framesLostAtStart(int recording, const PlayedSound::Tone& tone, int digit) const
{
    if (server_.kind() != SoundServer::Kind::PulseAudio) {
        return std::nullopt;
    }
    // The recording from the tone's first frame on is the prompt from frame `lost` to its end, when
    // its first and its last frames are the prompt's own, which differ from the recording's by a
    // rounding at most. The recorded tone may begin or end a few frames inside the prompt's, where
    // the sine is near silence.
    constexpr qsizetype period = 256;
    constexpr qsizetype compared = 480;
    constexpr qsizetype slack = 4;
    constexpr int tolerance = 2;
    const QByteArray prompt = toneOf(digit).samples();
    const QByteArray& heard = recorded_.at(static_cast<std::size_t>(recording)).bytes();
    // Samples are interleaved and 16 bits wide, low byte first; the cast restores the sign, so
    // bytes FE FF read as -2.
    const auto sampleOf = [](const QByteArray& bytes, qsizetype frame, int channel) {
        const qsizetype at = (frame * SoundServer::sinkFormat.channels + channel) * 2;
        return static_cast<int>(
            static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      (static_cast<std::uint8_t>(bytes[at + 1]) << 8)));
    };
    // Checks no bounds: the caller ensures that 480 frames follow both positions.
    const auto same = [&](qsizetype heardFrame, qsizetype promptFrame) {
        for (qsizetype frame = 0; frame < compared; ++frame) {
            for (int channel = 0; channel < SoundServer::sinkFormat.channels; ++channel) {
                if (std::abs(sampleOf(heard, heardFrame + frame, channel) -
                             sampleOf(prompt, promptFrame + frame, channel)) > tolerance) {
                    return false;
                }
            }
        }
        return true;
    };
    const qsizetype promptFrames = prompt.size() / SoundServer::sinkFormat.frameBytes();
    const qsizetype heardFrames = heard.size() / SoundServer::sinkFormat.frameBytes();
    const qsizetype shortBy = promptFrames - tone.frames;
    // The shortfall tells where to look: 14400 frames heard as 14300 tries losses of 96 to 104. A
    // shortfall above 260, or a tone over 4 frames too long, leaves no candidate.
    for (qsizetype lost = std::max<qsizetype>(0, shortBy - slack);
         lost <= std::min(period, shortBy + slack); ++lost) {
        const qsizetype length = promptFrames - lost;
        // The range checks must come first, or same() could read past a buffer. Only the two ends
        // are compared, not the frames between.
        if (length >= compared && tone.firstFrame + length <= heardFrames &&
            same(tone.firstFrame, lost) &&
            same(tone.firstFrame + length - compared, promptFrames - compared)) {
            return lost;
        }
    }
    return std::nullopt;
}

void HeardPrompts::tellAround(int recording, qint64 struckNs, qint64 nextNs) const
{
    // With strokes 400 ms apart this covers 400 ms before the stroke to 800 ms after it; earlier
    // pieces print as negative times.
    const qint64 spanNs = nextNs - struckNs;
    std::fprintf(stderr, "    recorder %d, around it (the next stroke %.1f ms after it):\n",
                 recording + 1, static_cast<double>(spanNs) / 1e6);
    for (const PlayedSound::Tone& tone :
         server_.tonesBetween(recordings_.at(static_cast<std::size_t>(recording)),
                              struckNs - spanNs, nextNs + spanNs, recording)) {
        std::fprintf(stderr, "      %.4f s at %.1f Hz from %.1f ms after the stroke\n",
                     tone.seconds(), tone.left.hz,
                     static_cast<double>(server_.timeOf(tone.firstFrame, recording) - struckNs) /
                         1e6);
    }
}

std::optional<qint64> HeardPrompts::firstSoundAfter(qint64 fromNs) const
{
    std::optional<qint64> first;
    for (int recording = 0; recording < server_.recorders(); ++recording) {
        const QList<PlayedSound::Tone> heard =
            server_.tonesBetween(recordings_.at(static_cast<std::size_t>(recording)), fromNs,
                                 std::numeric_limits<qint64>::max(), recording);
        if (!heard.isEmpty()) {
            const qint64 at = server_.timeOf(heard.first().firstFrame, recording);
            // The earliest recorder wins; silent ones are passed over.
            first = std::min(first.value_or(at), at);
        }
    }
    return first;
}

} // namespace prompts
