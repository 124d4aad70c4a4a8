// Test prompts in the encodings beyond ToneFile's plain PCM and float that SDL reads: mu-law,
// A-law, IMA ADPCM and MS ADPCM. The tone is ToneFile's own, encoded from its 16-bit samples; the
// file has a fact chunk with the true number of frames, as the format requires of them.
#pragma once

#include "ToneFile.h"

#include <QByteArray>

#include <cstdint>

struct CodedWav {
    enum class Codec { MuLaw, ALaw, ImaAdpcm, MsAdpcm };

    // Its encoding is ignored.
    ToneFile tone;
    Codec codec = Codec::MuLaw;

    [[nodiscard]] QByteArray wav() const;
};

// `bytes` with the little-endian 32-bit number at `offset` replaced by `value`: for files whose
// headers lie.
[[nodiscard]] QByteArray withNumberAt(QByteArray bytes, qsizetype offset, std::uint32_t value);

// `wav` with a chunk of `id` and `body` put before its first: for chunks that describe the sound.
[[nodiscard]] QByteArray withChunkFirst(const QByteArray& wav, const char* id,
                                        const QByteArray& body);
