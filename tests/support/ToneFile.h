// Test prompts: WAV files holding one pure tone per channel, in the encodings SDL reads.
//
// The tone starts at phase zero and has half of full scale, so that the sound the player makes of
// it can be recognised in the disk driver's output by its frequency, length and level.
#pragma once

#include <QByteArray>
#include <QString>

struct ToneFile {
    enum class Encoding { Unsigned8, Signed16, Signed24, Signed32, Float32 };

    static constexpr double amplitude = 0.5;

    double leftHz = 440.0;
    // Ignored in mono files.
    double rightHz = 440.0;
    double seconds = 0.2;
    Encoding encoding = Encoding::Signed16;
    int rate = 48000;
    int channels = 2;

    // The data chunk: the interleaved samples alone.
    [[nodiscard]] QByteArray samples() const;
    // The whole file: RIFF header, format chunk and data chunk.
    [[nodiscard]] QByteArray wav() const;
    // A whole file of this encoding, rate and channels that holds `data` as its samples.
    [[nodiscard]] QByteArray wavOf(const QByteArray& data) const;
    // Writes wav() to `path`; false when the file cannot be written.
    [[nodiscard]] bool write(const QString& path) const;
};
