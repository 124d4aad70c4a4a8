// libFuzzer target: any bytes as a prompt file, through the decoding that the player gives every
// prompt (PromptDecoder::fromBytes). A file that cannot be played must end in std::runtime_error;
// a crash, undefined behaviour, a leak or memory beyond the run's limit is a fault, and so is a
// sound that is not whole frames of its format, or a format that no output plays.

#include "PromptDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <span>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const PromptDecoder::Sound sound = PromptDecoder::fromBytes(std::span(data, size));
        const SoundFormat format = sound.format;
        if (format.rate < PromptDecoder::lowestRate || format.rate > PromptDecoder::highestRate ||
            format.channels < 1 || format.channels > SoundFormat::maxChannels) {
            std::cerr << "a sound of " << format.rate << " Hz and " << format.channels
                      << " channels\n";
            std::abort();
        }
        if (sound.samples.size() % format.frameBytes() != 0 ||
            sound.samples.size() > PromptDecoder::maxSampleBytes) {
            std::cerr << "a sound of " << sound.samples.size() << " bytes\n";
            std::abort();
        }
    } catch (const std::runtime_error&) {
        // The file cannot be played, and says so: what the player expects.
    }
    return 0;
}
