// The sound library as the voice prompt player sees it: prompt files decoded to samples, and one
// output that plays them. It knows nothing of Qt, and the player nothing of the library.
//
// The library lives in a module of its own (the module/ folder), which the player loads on its
// sound thread, so that the program starts without it. check() may be called from any thread; the
// rest belongs to the sound thread. File names are as NativeSystem::moduleFileName() gives them.
// Nothing throws: a failure comes back as the library's own text.
#pragma once

#include "SoundFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SoundBackend {
public:
    struct Sound {
        SoundFormat format;
        // Whole frames of `format`; empty with an error.
        std::vector<std::uint8_t> samples;
        // Empty when the file plays.
        std::string error;
    };

    SoundBackend() = default;
    SoundBackend(const SoundBackend&) = delete;
    SoundBackend& operator=(const SoundBackend&) = delete;
    SoundBackend(SoundBackend&&) = delete;
    SoundBackend& operator=(SoundBackend&&) = delete;
    virtual ~SoundBackend() = default;

    // Why decode() would fail for `file`, found from its first part alone; empty when it would not.
    [[nodiscard]] virtual std::string check(const std::string& file) = 0;
    [[nodiscard]] virtual Sound decode(const std::string& file) = 0;

    // Opens the output; false when none opens now.
    [[nodiscard]] virtual bool open() = 0;
    // Closes the output, which stops the sound, and lets go of the sound server.
    virtual void close() = 0;
    // Cuts off what is sounding and plays `sound` from its start.
    virtual void play(const Sound& sound) = 0;
    virtual void stop() = 0;
    // What of the last play() has not been played yet.
    [[nodiscard]] virtual std::size_t queuedBytes() = 0;
    // True once the output has been given up, as when its sound server went away.
    [[nodiscard]] virtual bool isLost() = 0;
    // Lets the output and the sound server rest until the next play(), which wakes them.
    virtual void rest() = 0;

    // Lets go of what the library keeps for the calling thread, which is about to end.
    virtual void leaveThread() = 0;
};

// The module's one entry point, looked up by this name: a new backend that the caller owns, or
// nullptr where the module does not serve the sound that SDL_AUDIODRIVER names, so that the
// player tries the next module.
extern "C" {
using CreateSoundBackend = SoundBackend* (*)();
}
inline constexpr const char* createSoundBackendSymbol = "quorvik_create_sound_backend";
