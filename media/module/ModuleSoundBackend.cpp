/*
 * Joins PromptDecoder and the module's outputs behind the SoundBackend interface. Decoder
 * exceptions become error texts, and playback calls go to output_, which open() fills and close()
 * empties. While no output is held, those calls do nothing or report an idle state. The exported
 * function at the end creates a backend only if the chosen driver leaves at least one output.
 */
#include "ModuleSoundBackend.h"

#include "ModuleOutputs.h"
#include "PromptDecoder.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace {

std::string_view chosenDriver()
{
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    // An empty variable counts as unset, which also keeps it from matching the empty driver name
    // directly.
    return chosen == nullptr ? "" : chosen;
}

// The outputs that SDL_AUDIODRIVER leaves: all of them in order where it is unset, else the one
// that it names, else SDL's devices.
std::span<const ModuleOutput> chosenOutputs()
{
    const std::span<const ModuleOutput> outputs = moduleOutputs();
    const std::string_view driver = chosenDriver();
    if (driver.empty()) {
        return outputs;
    }
    // With outputs "pulseaudio" and "pipewire", "alsa" matches neither; the second search finds no
    // empty name either, so the result is an empty span and the module declines.
    auto named = std::ranges::find(outputs, driver, &ModuleOutput::driver);
    if (named == outputs.end()) {
        named = std::ranges::find(outputs, std::string_view(), &ModuleOutput::driver);
    }
    return named == outputs.end() ? std::span<const ModuleOutput>() : std::span(named, 1);
}

std::unique_ptr<SoundOutput> firstOutputThatOpens()
{
    for (const ModuleOutput& output : chosenOutputs()) {
        if (std::unique_ptr<SoundOutput> opened = output.open()) {
            return opened;
        }
    }
    return nullptr;
}

} // namespace

bool ModuleSoundBackend::servesChosenDriver()
{
    return !chosenOutputs().empty();
}

std::string ModuleSoundBackend::check(const std::string& file)
{
    try {
        PromptDecoder::check(file.c_str(), checkedBytes);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

SoundBackend::Sound ModuleSoundBackend::decode(const std::string& file)
{
    try {
        PromptDecoder::Sound sound = PromptDecoder::fromFile(file.c_str(), fileBytes);
        // The empty third field marks success: SoundThread::serve() tests the error text before it
        // plays anything.
        return {sound.format, std::move(sound.samples), {}};
    } catch (const std::runtime_error& error) {
        return {{}, {}, error.what()};
    }
}

bool ModuleSoundBackend::open()
{
    // An output already held is kept, so a repeated call succeeds without opening another.
    if (!output_) {
        output_ = firstOutputThatOpens();
    }
    return output_ != nullptr;
}

void ModuleSoundBackend::close()
{
    output_.reset();
}

void ModuleSoundBackend::play(const Sound& sound)
{
    if (output_) {
        output_->play(sound.format, sound.samples);
    }
}

void ModuleSoundBackend::stop()
{
    if (output_) {
        output_->stop();
    }
}

std::size_t ModuleSoundBackend::queuedBytes()
{
    return output_ ? output_->queuedBytes() : 0;
}

bool ModuleSoundBackend::isLost()
{
    // Having no output does not count as lost; only a held output can report that.
    return output_ && output_->isLost();
}

void ModuleSoundBackend::rest()
{
    if (output_) {
        output_->rest();
    }
}

void ModuleSoundBackend::leaveThread()
{
    leaveOutputThread();
}

// NOLINTNEXTLINE(readability-identifier-naming): a C name, looked up by the loader.
extern "C" SoundBackend* quorvik_create_sound_backend()
{
    // The caller takes ownership; nullptr makes SoundThread::load() go on to the next module file.
    return ModuleSoundBackend::servesChosenDriver() ? new ModuleSoundBackend : nullptr;
}
