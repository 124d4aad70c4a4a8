#include "AudioOutput.h"

#include <SDL.h>
#include <limits>

SDL_AudioSpec AudioOutput::spec()
{
    SDL_AudioSpec spec{};
    spec.freq = rate;
    spec.format = sampleFormat;
    spec.channels = channels;
    spec.samples = bufferFrames;
    return spec;
}

AudioOutput::AudioOutput()
{
    // SDL's handlers would turn Ctrl+C and the end of a session into quit events that the program
    // never reads; the signals keep their usual effect.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Quorvik");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "Voice prompts");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return;
    }
    const SDL_AudioSpec wanted = spec();
    // No allowed changes: SDL converts to whatever the hardware takes, so prompts converted to
    // spec() always fit.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput()
{
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

// NOLINTNEXTLINE(readability-make-member-function-const): it changes what the device plays.
void AudioOutput::replace(std::span<const std::uint8_t> samples)
{
    if (device_ == 0 || samples.size() > std::numeric_limits<Uint32>::max()) {
        return;
    }
    // Locked, the audio thread cannot slip a buffer of silence between the cut and the new
    // prompt. The lock is held only while SDL copies the samples into its queue.
    SDL_LockAudioDevice(device_);
    SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size()));
    SDL_UnlockAudioDevice(device_);
}

// NOLINTNEXTLINE(readability-make-member-function-const): it changes what the device plays.
void AudioOutput::stop()
{
    if (device_ != 0) {
        SDL_ClearQueuedAudio(device_);
    }
}

std::size_t AudioOutput::queuedBytes() const
{
    return device_ == 0 ? 0 : SDL_GetQueuedAudioSize(device_);
}

bool AudioOutput::isLost() const
{
    return device_ != 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED;
}
