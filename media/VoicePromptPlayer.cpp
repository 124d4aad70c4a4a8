/*
 * Decides on the calling thread whether a digit's file can sound, and leaves the playing to the
 * sound thread. Errors from the file lookup and from the library's check take the same exception
 * path, which silences the earlier prompt before the caller sees them.
 */
#include "VoicePromptPlayer.h"

#include "NativeSystem.h"

#include <utility>

std::filesystem::path VoicePromptPlayer::executableFolder()
{
    return NativeSystem::executablePath().parent_path();
}

VoicePromptPlayer::VoicePromptPlayer(std::function<std::filesystem::path()> promptFolder)
    : promptFolder_(std::move(promptFolder))
    , sound_(executableFolder() / QUORVIK_SOUND_MODULE)
{
}

void VoicePromptPlayer::PlayVoicePrompt(int digit)
{
    try {
        const PromptFile file =
            PromptFile::inspect(promptFolder_() / (std::to_string(digit) + ".wav"));
        const std::string reason = whyUnplayable(digit, file);
        if (!reason.empty()) {
            throw file.error(reason);
        }
        sound_.play(digit, file.sdlName(), file.stamp());
    } catch (const VoicePromptError&) {
        // As opening a prompt closes the device of the one before, a prompt that fails to open
        // leaves none sounding.
        sound_.stop();
        throw;
    }
}

std::string VoicePromptPlayer::whyUnplayable(int digit, const PromptFile& file)
{
    // Asked first, since a failed full decode outweighs a cached check that passed on the file's
    // first part under the same stamp.
    if (std::optional<std::string> failure = sound_.failureOf(digit, file.stamp())) {
        return *std::move(failure);
    }
    std::optional<Check>& check = checks_.at(static_cast<std::size_t>(digit - 1));
    std::string name = file.sdlName();
    if (!check || check->stamp != file.stamp() || check->file != name) {
        SoundBackend* backend = sound_.backend();
        // Without a module the text stays empty, so the prompt passes as playable and is merely
        // silent.
        std::string error = backend == nullptr ? std::string() : backend->check(name);
        check = Check{std::move(name), file.stamp(), std::move(error)};
    }
    return check->error;
}
