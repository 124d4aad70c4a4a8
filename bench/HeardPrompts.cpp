/*
 * Gives each digit a tone of its own pitch and looks for these tones in the server's recordings.
 * The constructor takes the tones of each recording once; hear() and firstSoundAfter() search
 * those lists and ask the server to turn frames into times, so the server must outlive this
 * object.
 */
#include "HeardPrompts.h"

#include "SoundServer.h"

#include <QtGlobal>
#include <algorithm>
#include <cstdio>
#include <limits>

namespace prompts {

ToneFile toneOf(int digit)
{
    // Digit 1 gives 400 Hz and digit 9 gives 1200 Hz; the steps of 100 Hz are far wider than the
    // tolerance in hear().
    const double hz = 300.0 + 100.0 * digit;
    return ToneFile{.leftHz = hz, .rightHz = hz, .seconds = seconds};
}

bool writeAll(const QString& folder)
{
    for (int digit = 1; digit <= 9; ++digit) {
        if (!toneOf(digit).write(folder + QStringLiteral("/%1.wav").arg(digit))) {
            return false;
        }
    }
    return true;
}

HeardPrompts::HeardPrompts(const SoundServer& server)
    : server_(server)
{
    recordings_.reserve(static_cast<std::size_t>(server.recorders()));
    for (int recording = 0; recording < server.recorders(); ++recording) {
        recordings_.push_back(server.recorded(recording).tones());
    }
}

Hearing HeardPrompts::hear(int digit, qint64 struckNs, qint64 nextNs, const QString& label,
                           int number) const
{
    const double hz = toneOf(digit).leftHz;
    Hearing hearing;
    for (int recording = 0; recording < server_.recorders(); ++recording) {
        // The search opens 1 ms before the stroke, so a delay can come out slightly negative.
        const QList<PlayedSound::Tone> heard =
            server_.tonesBetween(recordings_.at(static_cast<std::size_t>(recording)),
                                 struckNs - 1'000'000, nextNs, recording);
        if (heard.isEmpty()) {
            std::fprintf(stderr, "%s: prompt %d not heard by recorder %d\n", qPrintable(label),
                         number, recording + 1);
            continue;
        }
        const PlayedSound::Tone& tone = heard.first();
        // A prompt broken by a gap counts as several tones and is not whole. For digit 5, at 800
        // Hz, the tone must last within 2 ms of 0.3 s and lie less than 4 Hz off.
        const bool whole = heard.size() == 1 && qAbs(tone.seconds() - seconds) < 0.002 &&
                           qAbs(tone.left.hz - hz) < hz / 200;
        hearing.wholeIn += whole ? 1 : 0;
        const double after =
            static_cast<double>(server_.timeOf(tone.firstFrame, recording) - struckNs) / 1e6;
        // Keeps the delay of the first recording that heard something; later ones leave it alone.
        hearing.delayMs = hearing.delayMs.value_or(after);
        std::fprintf(stderr,
                     "%s: prompt %d heard by recorder %d %.1f ms after its stroke, %.4f s at %.1f "
                     "Hz in %lld pieces\n",
                     qPrintable(label), number, recording + 1, after, tone.seconds(), tone.left.hz,
                     static_cast<long long>(heard.size()));
    }
    hearing.whole = hearing.wholeIn > 0;
    return hearing;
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
            // The first time found is compared with itself, later ones with the earliest so far.
            first = std::min(first.value_or(at), at);
        }
    }
    return first;
}

} // namespace prompts
