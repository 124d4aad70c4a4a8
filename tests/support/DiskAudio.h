// SDL's disk audio driver, pointed at a file in a folder of this object's own: what the next
// player to open its output device plays is recorded there, in AudioOutput's format, in real
// time and with the silence in between. The folder may hold the prompts as well.
#pragma once

#include "PlayedSound.h"

#include <QTemporaryDir>

class DiskAudio {
public:
    // Sets SDL_AUDIODRIVER and SDL_DISKAUDIOFILE for the process.
    DiskAudio();

    [[nodiscard]] bool isValid() const { return dir_.isValid(); }
    [[nodiscard]] QString path() const { return dir_.path(); }
    [[nodiscard]] QString filePath(const QString& name) const { return dir_.filePath(name); }

    [[nodiscard]] QString outputPath() const;
    [[nodiscard]] qint64 outputSize() const;
    [[nodiscard]] PlayedSound played() const;
    // Waits, with a generous margin, until `seconds` more of sound have been recorded.
    [[nodiscard]] bool waitForPlayed(double seconds) const;
    // Waits, with the same margin, until `count` tones have been recorded and the last has lasted
    // `seconds`. The player opens its device before its first prompt, and from then on sound is
    // recorded, silence too.
    [[nodiscard]] bool waitForTone(double seconds, qsizetype count = 1) const;

    // The size of `seconds` of sound in the output's format.
    [[nodiscard]] static qint64 bytesOf(double seconds);

private:
    QTemporaryDir dir_;
};
