// The one sound output device of the voice prompt player, in a fixed format.
//
// Constructing it initialises SDL's audio and opens the default output device, unpaused; when
// either fails it stays closed for its whole life and drops what it is given. replace() cuts off
// whatever is still sounding and queues the new samples; SDL's audio thread drains the queue into
// the device, padding with silence. Destroying it closes the device, which stops the sound, and
// gives SDL's audio back, so that the sound server can rest: the voice prompt player makes one
// while prompts are coming and drops it when they have been quiet a while, or when it failed.
#pragma once

#include <SDL_audio.h>
#include <cstddef>
#include <cstdint>
#include <span>

class AudioOutput {
public:
    // 256 frames at 48 kHz are 5.3 ms: the device buffer adds at most that to the time between a
    // stroke and its sound.
    static constexpr int rate = 48000;
    static constexpr SDL_AudioFormat sampleFormat = AUDIO_S16SYS;
    static constexpr int channels = 2;
    static constexpr int bufferFrames = 256;
    static constexpr int frameBytes = channels * SDL_AUDIO_BITSIZE(sampleFormat) / 8;

    // The format above as SDL describes a device: what prompts are converted to.
    [[nodiscard]] static SDL_AudioSpec spec();

    AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    AudioOutput(AudioOutput&&) = delete;
    AudioOutput& operator=(AudioOutput&&) = delete;
    ~AudioOutput();

    [[nodiscard]] bool isOpen() const { return device_ != 0; }
    // Stops what is still sounding and plays `samples`, in spec()'s format, from their start.
    void replace(std::span<const std::uint8_t> samples);
    // Stops what is still sounding.
    void stop();
    // What is queued and not yet taken by the device.
    [[nodiscard]] std::size_t queuedBytes() const;
    // True once SDL has given the device up, as when its sound server went away.
    [[nodiscard]] bool isLost() const;

private:
    // 0 while closed; while open, this object also holds one reference to SDL's audio.
    SDL_AudioDeviceID device_ = 0;
};
