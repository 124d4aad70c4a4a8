// Prompts on a device of SDL's own drivers: Windows' audio interfaces, or the one that
// SDL_AUDIODRIVER names, such as the disk driver of the tests. The device plays AudioOutput's one
// format; a sound of another is converted by SDL first.
//
// SDL 2's audio thread plays a period of silence every few milliseconds while a device is open,
// paused or not: resting closes the device, and the next prompt opens it again.
#pragma once

#include "AudioOutput.h"
#include "SoundOutput.h"

#include <memory>
#include <optional>

class SdlOutput : public SoundOutput {
public:
    static_assert(AudioOutput::sampleFormat == AUDIO_S16SYS);

    // An output on SDL's default device; nullptr when it does not open.
    [[nodiscard]] static std::unique_ptr<SoundOutput> open();

    void play(SoundFormat format, std::span<const std::uint8_t> samples) override;
    void stop() override;
    [[nodiscard]] std::size_t queuedBytes() override;
    [[nodiscard]] bool isLost() override;
    void rest() override;

private:
    SdlOutput() = default;

    std::optional<AudioOutput> device_;
    // A device that would not open again after a rest.
    bool lost_ = false;
};
