// One way of sounding prompts inside a sound module: a stream on a sound server, or a device of
// SDL's. The module's backend makes one on the sound thread, and only that thread uses it.
//
// An output plays sound of any SoundFormat that decoding gives, converting it for the sink, and
// keeps its own copy of what it plays.
#pragma once

#include "SoundFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>

class SoundOutput {
public:
    // What the default prompts are stored as, and what an output is opened for, so that they
    // sound at once; a sound of another format may first make the output ready for it.
    static constexpr SoundFormat usualFormat{.rate = 22050, .channels = 1};

    SoundOutput() = default;
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;
    SoundOutput(SoundOutput&&) = delete;
    SoundOutput& operator=(SoundOutput&&) = delete;
    // Ends the stream or closes the device, which stops the sound, and lets go of the server.
    virtual ~SoundOutput() = default;

    // Cuts off what is sounding and plays `samples`, whole frames of `format`, from their start,
    // waking a resting output.
    virtual void play(SoundFormat format, std::span<const std::uint8_t> samples) = 0;
    // Cuts off what is sounding.
    virtual void stop() = 0;
    // The bytes of the last play() that have not been played yet; 0 once it ended or was stopped.
    [[nodiscard]] virtual std::size_t queuedBytes() = 0;
    // True once the output can play no more, as when its sound server went away.
    [[nodiscard]] virtual bool isLost() = 0;
    // Lets the sound server and its sink rest while prompts are quiet: the output runs no stream
    // and wakes nothing until the next play(), which still sounds at once.
    virtual void rest() = 0;
};
