// The voice prompt player: a counted stroke of digit D plays "D.wav" from the prompt folder.
//
// PlayVoicePrompt(D) asks the prompt folder afresh, reads and converts "D.wav" from there at once
// (PromptSound), and hands the samples to the one output device (AudioOutput), where they cut off
// whatever is still sounding; it returns while the prompt plays. The device is opened at the
// first prompt that has a sound and kept until the player is destroyed. File errors throw
// VoicePromptError; a machine without usable sound only makes the prompts silent.
#pragma once

#include "AudioOutput.h"
#include "VoicePrompt.h"

#include <QString>
#include <functional>
#include <optional>

class VoicePromptPlayer : public VoicePrompt {
public:
    // The folder of the running executable, never the working directory.
    [[nodiscard]] static QString executableFolder();

    explicit VoicePromptPlayer(std::function<QString()> promptFolder = &executableFolder);

    void PlayVoicePrompt(int digit) override;

private:
    std::function<QString()> promptFolder_;
    // Empty until the first prompt; a device that failed to open then stays closed, so that
    // later strokes do not pay for retries.
    std::optional<AudioOutput> output_;
};
