// Decoded sound as the player hands it on: 16-bit signed native-endian samples, `channels` of them
// interleaved in each frame, `rate` frames a second. The channels are in WAV's order: front left,
// front right, front centre, low frequency, back left, back right, front left and right of centre.
// The outputs convert the rate and the channels for the sink: a sound server does it for its
// streams, SDL for its devices.
#pragma once

#include <array>
#include <cstddef>

struct SoundFormat {
    static constexpr int sampleBytes = 2;
    static constexpr int maxChannels = 8;

    int rate = 0;
    int channels = 0;

    [[nodiscard]] constexpr std::size_t frameBytes() const
    {
        return static_cast<std::size_t>(channels) * sampleBytes;
    }
    bool operator==(const SoundFormat&) const = default;
};
