// The voice prompt player: a counted stroke of digit D plays "D.wav" from the prompt folder.
//
// PlayVoicePrompt(D) asks the prompt folder afresh and looks at "D.wav" there (PromptFile): a
// missing file, or one that is not a regular file, throws VoicePromptError at once. Otherwise it
// asks the sound library whether the file plays, from the file's first part; a file that does not
// throws with the library's own text. Every error also stops the prompt still sounding. A file
// that plays is handed to the sound thread (SoundThread), which decodes it and plays it there,
// cutting off the prompt before; the stroke never waits for decoding, the device or the sound
// server. A machine without usable sound only makes the prompts silent.
#pragma once

#include "PromptFile.h"
#include "SoundThread.h"
#include "VoicePrompt.h"

#include <filesystem>
#include <functional>
#include <string>

class VoicePromptPlayer : public VoicePrompt {
public:
    // The folder of the running executable as the system reports it, never the working directory.
    [[nodiscard]] static std::filesystem::path executableFolder();

    explicit VoicePromptPlayer(
        std::function<std::filesystem::path()> promptFolder = &executableFolder);

    void PlayVoicePrompt(int digit) override;

private:
    // The library's text for why `file` does not play; empty when it plays.
    [[nodiscard]] std::string whyUnplayable(int digit, const PromptFile& file);

    std::function<std::filesystem::path()> promptFolder_;
    SoundThread sound_;
};
