/*
 * Turns prompt files into bytes for the device and plays them on one optional device. Checking and
 * decoding need no open device, and their runtime errors end here as text. Playback calls reach
 * the device between open() and close(); outside that span they do nothing or report an empty
 * queue.
 */
#include "SdlSoundBackend.h"

#include "PromptSound.h"

#include <SDL_thread.h>

#include <stdexcept>

std::string SdlSoundBackend::check(const std::string& file)
{
    try {
        PromptSound::check(file.c_str(), AudioOutput::spec(), checkedBytes);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

SoundBackend::Sound SdlSoundBackend::decode(const std::string& file)
{
    try {
        return {PromptSound::fromFile(file.c_str(), AudioOutput::spec(), fileBytes).takeSamples(),
                {}};
    } catch (const std::runtime_error& error) {
        return {{}, error.what()};
    }
}

std::size_t SdlSoundBackend::bytesOf(double seconds) const
{
    // The cast drops a part of a frame before the multiplication, so 100.7 frames give the bytes
    // of 100.
    return static_cast<std::size_t>(seconds * AudioOutput::rate) * AudioOutput::frameBytes;
}

bool SdlSoundBackend::open()
{
    if (!output_) {
        output_.emplace();
    }
    // A device that failed is dropped, so that the next call makes a new one.
    if (!output_->isOpen()) {
        output_.reset();
        return false;
    }
    return true;
}

void SdlSoundBackend::close()
{
    output_.reset();
}

void SdlSoundBackend::play(std::span<const std::uint8_t> samples)
{
    if (output_) {
        output_->replace(samples);
    }
}

void SdlSoundBackend::stop()
{
    if (output_) {
        output_->stop();
    }
}

std::size_t SdlSoundBackend::queuedBytes() const
{
    return output_ ? output_->queuedBytes() : 0;
}

bool SdlSoundBackend::isLost() const
{
    return output_ && output_->isLost();
}

void SdlSoundBackend::leaveThread()
{
    // SDL frees a thread's error text and other thread-local data by itself only for the threads
    // that it started.
    SDL_TLSCleanup();
}
