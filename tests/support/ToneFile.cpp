/*
 * Builds WAV files of sine tones in memory and writes them to disk. samples() computes the
 * interleaved data, wavOf() puts a header in front of data in the same format, wav() joins the
 * two, and write() stores the result. The numbers go through appendLittleEndian(), so the bytes do
 * not depend on the machine's byte order.
 */
#include "ToneFile.h"

#include <QSaveFile>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace {

void appendLittleEndian(QByteArray& bytes, std::uint32_t value, int byteCount)
{
    for (int i = 0; i < byteCount; ++i) {
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFFU));
    }
}

int bytesPerSample(ToneFile::Encoding encoding)
{
    switch (encoding) {
    case ToneFile::Encoding::Unsigned8:
        return 1;
    case ToneFile::Encoding::Signed16:
        return 2;
    case ToneFile::Encoding::Signed24:
        return 3;
    case ToneFile::Encoding::Signed32:
    case ToneFile::Encoding::Float32:
        return 4;
    }
    return 0;
}

// `value` is in [-1, 1].
void appendSample(QByteArray& bytes, ToneFile::Encoding encoding, double value)
{
    // Goes through a signed integer so that a negative value keeps its two's complement bits: -0.5
    // in 16 bits is -16383.5, rounded to -16384, and its two low bytes are 00 C0.
    const auto scaled = [value](double fullScale) {
        return static_cast<std::uint32_t>(
            static_cast<std::int32_t>(std::lround(value * fullScale)));
    };
    switch (encoding) {
    case ToneFile::Encoding::Unsigned8:
        // Eight-bit WAV samples are unsigned with silence at 128, so the range here is 1 to 255.
        appendLittleEndian(bytes, static_cast<std::uint32_t>(std::lround(128.0 + value * 127.0)),
                           1);
        return;
    case ToneFile::Encoding::Signed16:
        appendLittleEndian(bytes, scaled(32767.0), 2);
        return;
    case ToneFile::Encoding::Signed24:
        appendLittleEndian(bytes, scaled(8388607.0), 3);
        return;
    case ToneFile::Encoding::Signed32:
        appendLittleEndian(bytes, scaled(2147483647.0), 4);
        return;
    case ToneFile::Encoding::Float32:
        appendLittleEndian(bytes, std::bit_cast<std::uint32_t>(static_cast<float>(value)), 4);
        return;
    }
}

} // namespace

QByteArray ToneFile::samples() const
{
    // 0.2 s at 48000 Hz gives 9600 frames, or 38400 bytes in 16-bit stereo.
    const auto frames = std::lround(seconds * rate);
    QByteArray bytes;
    bytes.reserve(frames * channels * bytesPerSample(encoding));
    for (long frame = 0; frame < frames; ++frame) {
        const double time = static_cast<double>(frame) / rate;
        for (int channel = 0; channel < channels; ++channel) {
            const double hz = channel == 1 ? rightHz : leftHz;
            appendSample(bytes, encoding, amplitude * std::sin(2.0 * std::numbers::pi * hz * time));
        }
    }
    return bytes;
}

QByteArray ToneFile::wav() const
{
    return wavOf(samples());
}

QByteArray ToneFile::wavOf(const QByteArray& data) const
{
    constexpr std::uint32_t pcmTag = 1;
    constexpr std::uint32_t floatTag = 3;
    const auto frameBytes = static_cast<std::uint32_t>(channels * bytesPerSample(encoding));
    const auto dataBytes = static_cast<std::uint32_t>(data.size());

    QByteArray bytes("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data chunk's header make 36.
    appendLittleEndian(bytes, 36 + dataBytes, 4);
    bytes.append("WAVEfmt ");
    appendLittleEndian(bytes, 16, 4);
    appendLittleEndian(bytes, encoding == Encoding::Float32 ? floatTag : pcmTag, 2);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(channels), 2);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(rate), 4);
    appendLittleEndian(bytes, static_cast<std::uint32_t>(rate) * frameBytes, 4);
    appendLittleEndian(bytes, frameBytes, 2);
    appendLittleEndian(bytes, frameBytes / static_cast<std::uint32_t>(channels) * 8, 2);
    bytes.append("data");
    appendLittleEndian(bytes, dataBytes, 4);
    bytes.append(data);
    return bytes;
}

bool ToneFile::write(const QString& path) const
{
    const QByteArray bytes = wav();
    QSaveFile file(path);
    // Nothing appears at the path until commit(); after a failed open or a short write the &&
    // skips it, and an existing file stays as it was.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}
