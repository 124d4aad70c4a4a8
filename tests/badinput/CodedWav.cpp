/*
 * Turns a generated tone into a complete RIFF/WAVE file in one of four compressed encodings. The
 * tone is first reduced to one list of interleaved 16-bit samples. Mu-law and A-law then map each
 * sample to a byte on its own, while the two ADPCM coders work in blocks and keep one state per
 * channel that mirrors what a decoder will have reconstructed. The encoded bytes are wrapped in
 * chunks whose header fields must agree with the block layout the coder used. Two further
 * functions alter finished files, by overwriting a number or by inserting a chunk.
 */
#include "CodedWav.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

// The sample of `channel` in `frame` of interleaved `samples`; silence past their end, so that a
// last block can be filled up.
int sampleAt(const std::vector<int>& samples, int channels, std::size_t frame, int channel)
{
    // In stereo, frame 3 of channel 1 is at 3 * 2 + 1 = 7.
    const std::size_t at =
        frame * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel);
    return at < samples.size() ? samples[at] : 0;
}

constexpr std::uint16_t aLawTag = 6;
constexpr std::uint16_t muLawTag = 7;
constexpr std::uint16_t imaAdpcmTag = 0x11;
constexpr std::uint16_t msAdpcmTag = 2;
// Both ADPCM block sizes give blocks of 256 bytes a channel.
constexpr int blockBytesPerChannel = 256;

// Low byte first. Negative values come out in two's complement: -2 is written as FE FF.
void append16(QByteArray& bytes, int value)
{
    bytes.append(static_cast<char>(value & 0xFF));
    bytes.append(static_cast<char>((value >> 8) & 0xFF));
}

// Two 16-bit halves, the low one first, so that 0x12345678 becomes 78 56 34 12.
void append32(QByteArray& bytes, std::uint32_t value)
{
    append16(bytes, static_cast<int>(value & 0xFFFFU));
    append16(bytes, static_cast<int>(value >> 16));
}

// `id` must have at least four characters, as four are copied whatever its length.
void appendChunk(QByteArray& into, const char* id, const QByteArray& contents)
{
    into.append(id, 4);
    append32(into, static_cast<std::uint32_t>(contents.size()));
    into.append(contents);
    // RIFF chunks start at even offsets. The padding byte is not counted in the size written
    // above, so a reader has to skip it by itself.
    if (contents.size() % 2 != 0) {
        into.append('\0');
    }
}

// The tone as interleaved 16-bit samples.
std::vector<int> samples16(ToneFile tone)
{
    // `tone` is a copy, so the caller's encoding stays as it was.
    tone.encoding = ToneFile::Encoding::Signed16;
    const QByteArray bytes = tone.samples();
    std::vector<int> samples;
    samples.reserve(static_cast<std::size_t>(bytes.size() / 2));
    for (qsizetype at = 0; at + 1 < bytes.size(); at += 2) {
        // The bytes are joined low first, and the cast to 16 bits brings the sign back: FF FF is
        // 65535, which becomes -1.
        samples.push_back(static_cast<qint16>(static_cast<quint8>(bytes.at(at)) |
                                              (static_cast<quint8>(bytes.at(at + 1)) << 8)));
    }
    return samples;
}

// G.711 mu-law, as in the ITU's reference encoder.
std::uint8_t muLaw(int sample)
{
    // The bias puts bit 7 or a higher one in every magnitude, so the search below finds a leading
    // bit even for 0. The clip keeps the sum within 15 bits: 32635 + 132 = 32767.
    constexpr int bias = 0x84;
    constexpr int clip = 32635;
    const int sign = sample < 0 ? 0x80 : 0;
    int magnitude = std::min(std::abs(sample), clip) + bias;
    int exponent = 7;
    // The exponent is the position of the leading bit less 7. For 1000 the magnitude is 1132,
    // whose leading bit is 10, so the exponent is 3.
    for (int mask = 0x4000; (magnitude & mask) == 0 && exponent > 0; mask >>= 1) {
        --exponent;
    }
    // The four bits after the leading one. For 1132 this is (1132 >> 6) & 15 = 1, and the inverted
    // byte is ~0x31 = 0xCE.
    const int mantissa = (magnitude >> (exponent + 3)) & 0x0F;
    return static_cast<std::uint8_t>(~(sign | (exponent << 4) | mantissa) & 0xFF);
}

// G.711 A-law, as in the ITU's reference encoder.
std::uint8_t aLaw(int sample)
{
    // The shift drops three bits but keeps the sign, so -8 to -1 all become -1. Mirroring by
    // -value - 1 then makes that 0, and both signs count from 0. The mask tells them apart: sample
    // 0 gives 0xD5 and sample -1 gives 0x55.
    int value = sample >> 3;
    int mask = 0xD5;
    if (value < 0) {
        mask = 0x55;
        value = -value - 1;
    }
    int segment = 0;
    while (segment < 8 && value > (0x1F << segment)) {
        ++segment;
    }
    if (segment == 8) {
        return static_cast<std::uint8_t>(0x7F ^ mask);
    }
    const int mantissa = segment < 2 ? (value >> 1) & 0x0F : (value >> segment) & 0x0F;
    return static_cast<std::uint8_t>(((segment << 4) | mantissa) ^ mask);
}

// Indexed by ImaChannel::index, which encode() holds within 0 to 88, the bounds of this table.
constexpr std::array<int, 89> imaSteps{
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Looked up by the nibble without its sign bit: small differences move to a finer step, large ones
// quickly to a coarser one.
constexpr std::array<int, 8> imaIndexSteps{-1, -1, -1, -1, 2, 4, 6, 8};

// What the decoder knows of one channel: the last reconstructed sample and the place in the step
// table.
struct ImaChannel {
    int predictor = 0;
    int index = 0;

    // Encodes one sample and follows the decoder, so that the errors do not add up.
    int encode(int sample)
    {
        // The nibble is a sign bit and three bits worth a step, a half and a quarter of it. From
        // the initial state, sample 10 meets step 7: 10 - 7 leaves 3, which covers the half step
        // 3, so the nibble is 6. The predictor becomes 0 + 7 + 3 = 10 and the index 6.
        const int step = imaSteps.at(static_cast<std::size_t>(index));
        int difference = sample - predictor;
        int nibble = 0;
        if (difference < 0) {
            nibble = 8;
            difference = -difference;
        }
        if (difference >= step) {
            nibble |= 4;
            difference -= step;
        }
        if (difference >= step >> 1) {
            nibble |= 2;
            difference -= step >> 1;
        }
        if (difference >= step >> 2) {
            nibble |= 1;
        }
        // An eighth of the step is added whatever the nibble, as the decoder does. Leaving it out
        // would let the two predictors drift apart.
        int delta = step >> 3;
        delta += (nibble & 4) != 0 ? step : 0;
        delta += (nibble & 2) != 0 ? step >> 1 : 0;
        delta += (nibble & 1) != 0 ? step >> 2 : 0;
        predictor = std::clamp(predictor + ((nibble & 8) != 0 ? -delta : delta), -32768, 32767);
        index = std::clamp(index + imaIndexSteps.at(static_cast<std::size_t>(nibble & 7)), 0, 88);
        return nibble;
    }
};

// Blocks of one header sample and 8 samples a channel per group of 4 bytes a channel.
QByteArray imaAdpcm(const std::vector<int>& samples, int channels, int framesPerBlock)
{
    std::vector<ImaChannel> state(static_cast<std::size_t>(channels));
    const auto sample = [&](std::size_t frame, int channel) {
        return sampleAt(samples, channels, frame, channel);
    };
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    QByteArray data;
    for (std::size_t first = 0; first < frames; first += static_cast<std::size_t>(framesPerBlock)) {
        for (int channel = 0; channel < channels; ++channel) {
            ImaChannel& coder = state[static_cast<std::size_t>(channel)];
            // Each block restarts from an exact sample, which ends the error gathered before it.
            // The step index is carried over from the previous block, and the header tells the
            // decoder its value.
            coder.predictor = sample(first, channel);
            append16(data, coder.predictor);
            data.append(static_cast<char>(coder.index));
            data.append('\0');
        }
        // Channels alternate every 4 bytes, not every sample: eight samples of one channel, then
        // eight of the next. The block length less one must therefore be a multiple of 8, as 504
        // is.
        for (std::size_t group = first + 1;
             group < first + static_cast<std::size_t>(framesPerBlock); group += 8) {
            for (int channel = 0; channel < channels; ++channel) {
                ImaChannel& coder = state[static_cast<std::size_t>(channel)];
                for (std::size_t pair = 0; pair < 8; pair += 2) {
                    const int low = coder.encode(sample(group + pair, channel));
                    const int high = coder.encode(sample(group + pair + 1, channel));
                    // The earlier sample goes into the low half of the byte, the opposite of MS
                    // ADPCM below.
                    data.append(static_cast<char>(low | (high << 4)));
                }
            }
        }
    }
    return data;
}

// Factors in 256ths for the next delta, indexed by the raw nibble, so entries 8 to 15 belong to -8
// to -1. 230 shrinks the delta, 768 triples it.
constexpr std::array<int, 16> msAdaptation{230, 230, 230, 230, 307, 409, 512, 614,
                                           768, 614, 512, 409, 307, 230, 230, 230};
// The seven coefficient pairs that every MS ADPCM file lists; the encoder uses the first.
constexpr std::array<std::array<int, 2>, 7> msCoefficients{
    {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}}};

// One channel's last reconstructed sample and its current step size.
struct MsChannel {
    int newer = 0;
    int delta = 16;

    // With the first coefficients the prediction is the previous sample.
    int encode(int sample)
    {
        const int error = sample - newer;
        // Rounds to the nearest multiple of delta, away from zero on a tie. From newer 0 and delta
        // 16, sample 100 gives (100 + 8) / 16 = 6; newer becomes 96 and delta 16 * 512 / 256 = 32.
        const int rounded = (error >= 0 ? error + delta / 2 : error - delta / 2) / delta;
        const int signedNibble = std::clamp(rounded, -8, 7);
        const int nibble = signedNibble & 0x0F;
        newer = std::clamp(newer + signedNibble * delta, -32768, 32767);
        // The floor of 16 keeps the delta from shrinking to zero, by which the next call would
        // divide.
        delta = std::max(16, delta * msAdaptation.at(static_cast<std::size_t>(nibble)) / 256);
        return nibble;
    }
};

// Blocks of a header (predictor, delta, two samples per channel) and one nibble a sample.
QByteArray msAdpcm(const std::vector<int>& samples, int channels, int framesPerBlock)
{
    const auto sample = [&](std::size_t frame, int channel) {
        return sampleAt(samples, channels, frame, channel);
    };
    const std::size_t frames = samples.size() / static_cast<std::size_t>(channels);
    QByteArray data;
    std::vector<MsChannel> state(static_cast<std::size_t>(channels));
    for (std::size_t first = 0; first < frames; first += static_cast<std::size_t>(framesPerBlock)) {
        // One predictor byte a channel. Zero selects the first coefficient pair, the one encode()
        // relies on.
        data.append(QByteArray(channels, '\0'));
        for (MsChannel& coder : state) {
            coder.delta = 16;
            append16(data, coder.delta);
        }
        for (int channel = 0; channel < channels; ++channel) {
            // The header holds the block's second sample before its first, and prediction goes on
            // from the second. Both are stored exactly, so coding starts at the third frame.
            state[static_cast<std::size_t>(channel)].newer = sample(first + 1, channel);
            append16(data, sample(first + 1, channel));
        }
        for (int channel = 0; channel < channels; ++channel) {
            append16(data, sample(first, channel));
        }
        // A nibble waiting for its partner, or -1 for none. Nibbles run on across channels: a
        // stereo byte holds left and right of one frame, a mono byte two frames. With 498 coded
        // frames a block the count is even, so nothing is left waiting at its end.
        int pending = -1;
        for (std::size_t frame = first + 2;
             frame < first + static_cast<std::size_t>(framesPerBlock); ++frame) {
            for (int channel = 0; channel < channels; ++channel) {
                const int nibble =
                    state[static_cast<std::size_t>(channel)].encode(sample(frame, channel));
                if (pending < 0) {
                    pending = nibble;
                } else {
                    data.append(static_cast<char>((pending << 4) | nibble));
                    pending = -1;
                }
            }
        }
    }
    return data;
}

} // namespace

// The codec decides the tag, the block size, the extra format bytes and the data; the chunks are
// then built the same way for all. The tone must have at least one channel, since the sample count
// is divided by it.
QByteArray CodedWav::wav() const
{
    const std::vector<int> samples = samples16(tone);
    const int channels = tone.channels;
    // Counted before encoding, so the silence that fills up a last ADPCM block is left out. 4410
    // mono frames take 9 IMA blocks of 505, which decode to 4545; the fact chunk still says 4410.
    const auto frames =
        static_cast<std::uint32_t>(samples.size() / static_cast<std::size_t>(channels));

    std::uint16_t tag = muLawTag;
    int blockAlign = channels;
    int bitsPerSample = 8;
    QByteArray extension;
    QByteArray data;
    switch (codec) {
    case Codec::MuLaw:
    case Codec::ALaw:
        tag = codec == Codec::MuLaw ? muLawTag : aLawTag;
        for (const int sample : samples) {
            data.append(static_cast<char>(codec == Codec::MuLaw ? muLaw(sample) : aLaw(sample)));
        }
        break;
    case Codec::ImaAdpcm: {
        tag = imaAdpcmTag;
        blockAlign = blockBytesPerChannel * channels;
        bitsPerSample = 4;
        // After a 4-byte header, 252 bytes a channel hold two samples each, and the header holds
        // one more: 505.
        const int framesPerBlock = (blockBytesPerChannel - 4) * 2 + 1;
        append16(extension, framesPerBlock);
        data = imaAdpcm(samples, channels, framesPerBlock);
        break;
    }
    case Codec::MsAdpcm: {
        tag = msAdpcmTag;
        blockAlign = blockBytesPerChannel * channels;
        bitsPerSample = 4;
        // A 7-byte header leaves 249 bytes a channel, or 498 samples, and the header holds two
        // more: 500.
        const int framesPerBlock = (blockBytesPerChannel - 7) * 2 + 2;
        append16(extension, framesPerBlock);
        append16(extension, static_cast<int>(msCoefficients.size()));
        for (const auto& [first, second] : msCoefficients) {
            append16(extension, first);
            append16(extension, second);
        }
        data = msAdpcm(samples, channels, framesPerBlock);
        break;
    }
    }

    QByteArray format;
    append16(format, tag);
    append16(format, channels);
    append32(format, static_cast<std::uint32_t>(tone.rate));
    // Both ADPCM extensions begin with the frames per block, low byte first, so the number is read
    // back from there. Mu-law and A-law have an empty extension and one frame a block.
    const auto framesPerBlock =
        codec == Codec::MuLaw || codec == Codec::ALaw
            ? 1U
            : static_cast<std::uint32_t>(static_cast<quint8>(extension.at(0)) |
                                         (static_cast<quint8>(extension.at(1)) << 8));
    // Average bytes a second, rounded down: mono IMA at 22050 Hz gives 22050 * 256 / 505 = 11177.
    append32(format, static_cast<std::uint32_t>(tone.rate) *
                         static_cast<std::uint32_t>(blockAlign) / framesPerBlock);
    append16(format, blockAlign);
    append16(format, bitsPerSample);
    // Written even when the extension is empty, as a size of 0.
    append16(format, static_cast<int>(extension.size()));
    format.append(extension);

    QByteArray fact;
    append32(fact, frames);

    QByteArray body("WAVE");
    appendChunk(body, "fmt ", format);
    appendChunk(body, "fact", fact);
    appendChunk(body, "data", data);
    QByteArray file("RIFF");
    // The size covers "WAVE" and the chunks, but not the 8 bytes of "RIFF" and the size itself.
    append32(file, static_cast<std::uint32_t>(body.size()));
    file.append(body);
    return file;
}

QByteArray withNumberAt(QByteArray bytes, qsizetype offset, std::uint32_t value)
{
    QByteArray number;
    append32(number, value);
    // Four bytes are swapped for four, so nothing after them moves. `bytes` is a copy, and the
    // caller's array is unchanged.
    return bytes.replace(offset, number.size(), number);
}

QByteArray withChunkFirst(const QByteArray& wav, const char* id, const QByteArray& body)
{
    QByteArray chunk;
    appendChunk(chunk, id, body);
    // The first 12 bytes are "RIFF", the size and "WAVE"; chunks start after them.
    const QByteArray file = wav.left(12) + chunk + wav.mid(12);
    // The RIFF size is recomputed from the real length, so a false one set earlier at offset 4
    // does not survive this call.
    return withNumberAt(file, 4, static_cast<std::uint32_t>(file.size() - 8));
}
