// Tone prompts on a sound server's sink, and whether each reached it whole, told from the
// recordings of the sink's monitor (tests/support's SoundServer).
//
// A prompt is a 0.3 s tone whose pitch names its digit. The sound that began at the sink from
// windowLeadNs before a stroke to as long before the next is that stroke's prompt; heard whole,
// it is one tone of the prompt's length and pitch. A recorder may miss what the sink played, never
// add to it: the prompt reached the sink whole when any recording holds it whole.
//
// The window opens before the stroke because a recording times each frame by when its block
// reached the recorder, less the frames after it in the block: the first frame of a prompt that
// the sink mixed at once with what follows it is timed up to that mix's length early, a few
// milliseconds before its stroke. With a window that opened at the stroke, such a prompt fell
// into the window before it, as a second piece there, and was missing from its own.
//
// PulseAudio starts a prompt at once by rewriting what its sink has mixed ahead; what the sink has
// already passed to its monitor cannot be rewritten, so a recording there may lack the first
// frames of a prompt that the sink itself plays from its start, up to one period of the stream
// (256 frames). There a prompt is also whole when its recording is one tone that holds the
// prompt's own frames from one in that first period to its last; its delay is counted from where
// its first frame would have been.
#pragma once

#include "PlayedSound.h"
#include "ToneFile.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

class SoundServer;

namespace prompts {

constexpr double seconds = 0.3;
constexpr qint64 windowLeadNs = 50'000'000;

[[nodiscard]] ToneFile toneOf(int digit);
// Writes the prompts of the nine digits (1.wav to 9.wav) into `folder`; false when it cannot.
[[nodiscard]] bool writeAll(const QString& folder);

struct Hearing {
    bool whole = false;
    // Recordings that hold it whole.
    int wholeIn = 0;
    // From the stroke to the prompt's first frame at the sink, in the first recording that heard
    // it.
    std::optional<double> delayMs;
};

class HeardPrompts {
public:
    // The tones of every recording of `server`, as they are now.
    explicit HeardPrompts(const SoundServer& server);

    // The prompt of `digit`, struck at `struckNs` (on the server's clock) and followed by the
    // next stroke at `nextNs`; what was heard goes to standard error, under `label`.
    [[nodiscard]] Hearing hear(int digit, qint64 struckNs, qint64 nextNs, const QString& label,
                               int number) const;
    // When the first sound after `fromNs` began at the sink, in whichever recording heard it
    // first; nothing when none did.
    [[nodiscard]] std::optional<qint64> firstSoundAfter(qint64 fromNs) const;

private:
    // How many of the prompt's first frames the recording lacks, when `tone` is the prompt of
    // `digit` from that frame on; nothing when it is not.
    [[nodiscard]] std::optional<qsizetype>
    framesLostAtStart(int recording, const PlayedSound::Tone& tone, int digit) const;

    // Every tone that `recording` holds from a stroke's span before `struckNs` to a span after
    // `nextNs`, on standard error.
    void tellAround(int recording, qint64 struckNs, qint64 nextNs) const;

    const SoundServer& server_;
    std::vector<PlayedSound> recorded_;
    std::vector<QList<PlayedSound::Tone>> recordings_;
};

} // namespace prompts
