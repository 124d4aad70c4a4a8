// Writes the fuzzing corpus: short prompts in every encoding the decoder reads, and files broken
// in the ways real ones are (cut short, sizes that lie, impossible formats); and the reproducers,
// one for each fault that fuzzing found. With --check, it compares instead of writing, and fails
// when a folder differs from what it would write.

#include "CodedWav.h"
#include "ToneFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>

#include <utility>
#include <vector>

namespace {

using Encoding = ToneFile::Encoding;
using Codec = CodedWav::Codec;
using Files = std::vector<std::pair<const char*, QByteArray>>;

ToneFile tone(Encoding encoding, int rate, int channels, double seconds = 0.01)
{
    return ToneFile{.leftHz = 500.0,
                    .rightHz = 700.0,
                    .seconds = seconds,
                    .encoding = encoding,
                    .rate = rate,
                    .channels = channels};
}

QByteArray coded(Codec codec, int channels, double seconds = 0.02)
{
    return CodedWav{.tone = tone(Encoding::Signed16, 22050, channels, seconds), .codec = codec}
        .wav();
}

// ToneFile's header: the RIFF size at 4, the format chunk's size at 16, then the tag and channels
// (20), rate (24), bytes a second (28), block size and sample bits (32), data size at 40.
Files files()
{
    const QByteArray plain = tone(Encoding::Signed16, 48000, 2).wav();
    QByteArray noChannels = plain;
    noChannels[22] = 0;
    QByteArray sampleBits = plain;
    sampleBits[34] = 7;
    return {
        {"pcm8-mono-22050.wav", tone(Encoding::Unsigned8, 22050, 1).wav()},
        {"pcm16-stereo-48000.wav", plain},
        {"pcm16-mono-44100.wav", tone(Encoding::Signed16, 44100, 1).wav()},
        {"pcm24-stereo-48000.wav", tone(Encoding::Signed24, 48000, 2).wav()},
        {"pcm32-mono-22050.wav", tone(Encoding::Signed32, 22050, 1).wav()},
        {"float-stereo-44100.wav", tone(Encoding::Float32, 44100, 2).wav()},
        {"pcm16-3ch-48000.wav", tone(Encoding::Signed16, 48000, 3, 0.005).wav()},
        {"pcm16-7ch-16000.wav", tone(Encoding::Signed16, 16000, 7, 0.005).wav()},
        {"mulaw-mono.wav", coded(Codec::MuLaw, 1)},
        {"alaw-stereo.wav", coded(Codec::ALaw, 2)},
        {"ima-adpcm-mono.wav", coded(Codec::ImaAdpcm, 1)},
        {"ima-adpcm-stereo.wav", coded(Codec::ImaAdpcm, 2)},
        {"ms-adpcm-mono.wav", coded(Codec::MsAdpcm, 1)},
        {"ms-adpcm-stereo.wav", coded(Codec::MsAdpcm, 2)},
        {"truncated-header.wav", plain.left(30)},
        {"truncated-data.wav", plain.left(plain.size() / 2)},
        {"truncated-adpcm.wav", coded(Codec::MsAdpcm, 2).chopped(300)},
        {"data-size-too-big.wav", withNumberAt(plain, 40, 0x7FFFFFF0)},
        {"data-size-odd.wav", withNumberAt(plain, 40, 1001)},
        {"riff-size-zero.wav", withNumberAt(plain, 4, 0)},
        {"format-size-huge.wav", withNumberAt(plain, 16, 0xFFFFFFF0)},
        {"rate-zero.wav", withNumberAt(plain, 24, 0)},
        {"rate-1hz.wav", withNumberAt(tone(Encoding::Signed16, 48000, 1, 0.002).wav(), 24, 1)},
        {"rate-huge.wav", withNumberAt(plain, 24, 0xFFFFFFFF)},
        {"block-size-zero.wav", withNumberAt(plain, 32, (16U << 16) | 0U)},
        {"channels-zero.wav", noChannels},
        {"sample-bits-7.wav", sampleBits},
    };
}

// The smallest files that showed each fault.
Files reproducers()
{
    // 16-bit stereo whose block size says 2 bytes, with 6 bytes of data: SDL converts one and a
    // half frames.
    QByteArray halfFrame = tone(Encoding::Signed16, 48000, 2, 2.0 / 48000).wav().chopped(2);
    halfFrame = withNumberAt(halfFrame, 4, 36 + 6);
    halfFrame = withNumberAt(halfFrame, 28, 48000 * 2);
    halfFrame = withNumberAt(halfFrame, 32, (16U << 16) | 2U);
    halfFrame = withNumberAt(halfFrame, 40, 6);
    // 5 KB declaring 1 Hz: 41 minutes at the output's rate, gigabytes to convert.
    const QByteArray oneHertz =
        withNumberAt(tone(Encoding::Signed16, 48000, 1, 0.052).wav(), 24, 1);
    // A LIST chunk declaring 4 GB, whose inner sizes wrap around: the header's parse never ends.
    const QByteArray listLoop =
        QByteArray::fromHex("52494646640b2a00574156454c495354104cffffffffffffffffffffffffffff"
                            "f7ffffffffffffffffffffffffffffffffffffffffff495354007c");
    // A data chunk declaring more than the file holds, an odd number of bytes that would parse as
    // that LIST chunk.
    const QByteArray dataLoop =
        withNumberAt(tone(Encoding::Signed16, 48000, 2).wav().left(44), 40, 0xFFFFFF) +
        listLoop.mid(12);
    // A data chunk declaring 0 bytes, as an unfinished recording does, whose samples would parse as
    // a chunk of text that loops.
    const QByteArray emptyDataLoop = QByteArray::fromBase64(
        "UklGRmQLAABXQVZFZm10IBAAAAABAAL2/5r79v+a+wAGABgAZGF0YQAAAABJTkZPQB8ACAD///////////////f/"
        "/////wEAAAAAAAAu////////////////8Tv/Hw==");
    return {
        {"partial-frame.wav", halfFrame},
        {"rate-1hz-5kb.wav", oneHertz},
        {"list-chunk-loop.wav", listLoop},
        {"list-chunk-in-data.wav", dataLoop},
        {"text-in-empty-data.wav", emptyDataLoop},
    };
}

// Writes `files` into `folder`, or with `check` compares them; false with a message on stderr
// where they are missing or differ, or where the folder holds others.
bool writeOrCheck(const QString& folder, const Files& files, bool check)
{
    const QDir dir(folder);
    QSet<QString> expected;
    bool same = true;
    for (const auto& [name, bytes] : files) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        expected.insert(QString::fromLatin1(name));
        QFile file(path);
        if (check) {
            if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes) {
                qCritical().noquote() << path << "is not what fuzz_corpus writes";
                same = false;
            }
        } else if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                   file.write(bytes) != bytes.size()) {
            qCritical().noquote() << "cannot write" << path;
            return false;
        }
    }
    for (const QString& name : dir.entryList(QDir::Files)) {
        if (!expected.contains(name)) {
            qCritical().noquote() << dir.filePath(name) << "is not one of fuzz_corpus's files";
            same = false;
        }
    }
    return same;
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool check = arguments.removeAll(QStringLiteral("--check")) > 0;
    if (arguments.size() != 2) {
        qCritical("usage: fuzz_corpus [--check] CORPUS_FOLDER REPRODUCERS_FOLDER");
        return 2;
    }
    const bool corpusDone = writeOrCheck(arguments.at(0), files(), check);
    const bool reproducersDone = writeOrCheck(arguments.at(1), reproducers(), check);
    return corpusDone && reproducersDone ? 0 : 1;
}
