// What the player made audible: the raw output of SDL's disk audio driver, cut into tones.
//
// The driver writes the device's frames (AudioOutput's format) to a file in real time, silence
// included. A tone is a stretch of sound between gaps of at least 10 ms of near silence; for each
// tone, its length, its frequency and its peak level are measured on both channels.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

class PlayedSound {
public:
    struct Channel {
        double hz = 0.0;
        int peak = 0;
    };
    struct Tone {
        qsizetype firstFrame = 0;
        qsizetype frames = 0;
        Channel left;
        Channel right;

        [[nodiscard]] double seconds() const;
        // Whether its left channel is a tone of `hz`. On a sound server without real-time
        // scheduling, a busy machine lets device periods go silent inside a tone: they stretch
        // it and lower its measured pitch, down to 70 % here, but never raise it.
        [[nodiscard]] bool isAt(double hz) const;
    };

    // An unreadable file reads as nothing played.
    [[nodiscard]] static PlayedSound fromFile(const QString& path);

    explicit PlayedSound(QByteArray bytes);

    [[nodiscard]] const QByteArray& bytes() const { return bytes_; }
    [[nodiscard]] QList<Tone> tones() const;

private:
    [[nodiscard]] qsizetype frameCount() const;
    [[nodiscard]] int sample(qsizetype frame, int channel) const;
    [[nodiscard]] bool isQuiet(qsizetype frame) const;
    [[nodiscard]] Channel measure(qsizetype firstFrame, qsizetype frames, int channel) const;

    QByteArray bytes_;
    std::vector<std::int16_t> samples_;
};
