#include "VoicePromptPlayer.h"

#include "NativeSystem.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The sound modules beside the executable, in the order they are tried.
std::vector<std::filesystem::path> soundModules()
{
    constexpr std::array names{QUORVIK_SOUND_MODULES};
    std::vector<std::filesystem::path> files;
    for (const char* name : names) {
        files.push_back(VoicePromptPlayer::executableFolder() / name);
    }
    return files;
}

} // namespace

std::filesystem::path VoicePromptPlayer::executableFolder()
{
    return NativeSystem::executablePath().parent_path();
}

VoicePromptPlayer::VoicePromptPlayer(std::function<std::filesystem::path()> promptFolder)
    : promptFolder_(std::move(promptFolder))
    , sound_(soundModules())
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
        sound_.play(digit, file.moduleName(), file.stamp());
    } catch (const VoicePromptError&) {
        // As opening a prompt closes the device of the one before, a prompt that fails to open
        // leaves none sounding.
        sound_.stop();
        throw;
    }
}

std::string VoicePromptPlayer::whyUnplayable(int digit, const PromptFile& file)
{
    if (std::optional<std::string> failure = sound_.failureOf(digit, file.stamp())) {
        return *std::move(failure);
    }
    SoundBackend* backend = sound_.backend();
    return backend == nullptr ? std::string() : backend->check(file.moduleName());
}
