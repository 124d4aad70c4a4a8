// libFuzzer target: any bytes as a prompt file, through the load and conversion that the player
// gives every prompt (PromptSound::decode to AudioOutput::spec()). A file that cannot be played
// must end in std::runtime_error; a crash, undefined behaviour, a leak or memory beyond the run's
// limit is a fault, and so is a sound that is not whole frames of the output format.

#include "AudioOutput.h"
#include "PromptSound.h"

#include <SDL_rwops.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // SDL reads memory of an int's size, and none at all from an empty block.
    if (size == 0 || size > INT_MAX) {
        return 0;
    }
    const std::unique_ptr<SDL_RWops, decltype([](SDL_RWops* file) { SDL_RWclose(file); })> source(
        SDL_RWFromConstMem(data, static_cast<int>(size)));
    if (!source) {
        std::cerr << "SDL cannot read memory\n";
        std::abort();
    }
    try {
        const PromptSound sound = PromptSound::decode(*source, AudioOutput::spec());
        if (sound.samples().size() % AudioOutput::frameBytes != 0) {
            std::cerr << "a sound of " << sound.samples().size() << " bytes is not whole frames\n";
            std::abort();
        }
    } catch (const std::runtime_error&) {
        // The file cannot be played, and says so: what the player expects.
    }
    return 0;
}
