#include "ModuleSoundBackend.h"

#include "AudioOutput.h"
#include "PromptSound.h"
#include "SdlOutput.h"
#include "ServerOutputs.h"

#include <SDL_thread.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace {

// The servers' own interfaces come before SDL's drivers: they keep what a prompt needs on the
// server, and let a quiet stream rest without closing it. Where the system has sound servers, its
// desktops run one of them: without one, prompts are silent, and SDL's devices are used only when
// SDL_AUDIODRIVER names one of its drivers.
std::unique_ptr<SoundOutput> firstOutputThatOpens()
{
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    const std::string_view driver = chosen == nullptr ? "" : chosen;
    const std::span<const std::string_view> servers = ServerOutputs::drivers();
    if (!driver.empty()) {
        return std::ranges::find(servers, driver) != servers.end() ? ServerOutputs::open(driver)
                                                                   : SdlOutput::open();
    }
    for (const std::string_view server : servers) {
        if (std::unique_ptr<SoundOutput> output = ServerOutputs::open(server)) {
            return output;
        }
    }
    return servers.empty() ? SdlOutput::open() : nullptr;
}

} // namespace

std::string ModuleSoundBackend::check(const std::string& file)
{
    try {
        PromptSound::check(file.c_str(), AudioOutput::spec(), checkedBytes);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

SoundBackend::Sound ModuleSoundBackend::decode(const std::string& file)
{
    try {
        return {PromptSound::fromFile(file.c_str(), AudioOutput::spec(), fileBytes).takeSamples(),
                {}};
    } catch (const std::runtime_error& error) {
        return {{}, error.what()};
    }
}

std::size_t ModuleSoundBackend::bytesOf(double seconds) const
{
    return static_cast<std::size_t>(seconds * SoundOutput::rate) * SoundOutput::frameBytes;
}

bool ModuleSoundBackend::open()
{
    if (!output_) {
        output_ = firstOutputThatOpens();
    }
    return output_ != nullptr;
}

void ModuleSoundBackend::close()
{
    output_.reset();
}

void ModuleSoundBackend::play(std::span<const std::uint8_t> samples)
{
    if (output_) {
        output_->play(samples);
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
    // SDL frees a thread's error text and other thread-local data by itself only for the threads
    // that it started.
    SDL_TLSCleanup();
}
