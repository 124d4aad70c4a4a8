/*
 * Plays prompts through an AudioOutput that rest() destroys: play() converts a sound where needed,
 * opens the device again if it is gone, and hands the samples over. Once such a reopening fails,
 * the output reports itself lost from then on.
 */
#include "SdlOutput.h"

#include "SdlConversion.h"

#include <stdexcept>
#include <vector>

std::unique_ptr<SoundOutput> SdlOutput::open()
{
    std::unique_ptr<SdlOutput> output(new SdlOutput);
    output->device_.emplace();
    if (!output->device_->isOpen()) {
        return nullptr;
    }
    return output;
}

void SdlOutput::play(SoundFormat format, std::span<const std::uint8_t> samples)
{
    // Declared outside the branch because `samples` may be pointed at it below, and it must live
    // until replace() has queued a copy.
    std::vector<std::uint8_t> converted;
    if (format != SoundFormat{.rate = AudioOutput::rate, .channels = AudioOutput::channels}) {
        SDL_AudioSpec from = AudioOutput::spec();
        from.freq = format.rate;
        from.channels = static_cast<Uint8>(format.channels);
        try {
            converted = sdlConversion::convert(from, samples, AudioOutput::spec());
        } catch (const std::runtime_error&) {
            // Decoding keeps sounds within what SDL converts; should it run out of memory all the
            // same, the prompt is silent, as when no device opens.
            stop();
            return;
        }
        samples = converted;
    }
    if (!device_) {
        device_.emplace();
        if (!device_->isOpen()) {
            // A closed AudioOutput does not report itself lost, so it is dropped here and lost_
            // carries the failure to isLost().
            device_.reset();
            lost_ = true;
            return;
        }
    }
    device_->replace(samples);
}

void SdlOutput::stop()
{
    if (device_) {
        device_->stop();
    }
}

std::size_t SdlOutput::queuedBytes()
{
    return device_ ? device_->queuedBytes() : 0;
}

bool SdlOutput::isLost()
{
    return lost_ || (device_ && device_->isLost());
}

void SdlOutput::rest()
{
    device_.reset();
}
