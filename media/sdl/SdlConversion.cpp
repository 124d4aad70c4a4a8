/*
 * Converts a block of samples in a single buffer: SDL plans the steps, the buffer is sized for the
 * largest of them, and the result is trimmed to what came out.
 */
#include "SdlConversion.h"

#include <SDL_error.h>

#include <algorithm>
#include <climits>

namespace sdlConversion {

std::vector<std::uint8_t> convert(const SDL_AudioSpec& from, std::span<const std::uint8_t> samples,
                                  const SDL_AudioSpec& to)
{
    if (samples.empty()) {
        return {};
    }
    SDL_AudioCVT converter{};
    SDL_ClearError();
    if (SDL_BuildAudioCVT(&converter, from.format, from.channels, from.freq, to.format, to.channels,
                          to.freq) < 0) {
        throw error();
    }
    // SDL converts in place, in a buffer len_mult times the source's size, counted in int.
    const std::size_t capacity = samples.size() * static_cast<std::size_t>(converter.len_mult);
    if (samples.size() > INT_MAX || capacity > INT_MAX) {
        // This call only sets SDL's error text, which error() then reads; as the text was cleared
        // above, the exception would otherwise say "Unknown error code".
        SDL_OutOfMemory();
        throw error();
    }
    std::vector<std::uint8_t> converted(capacity);
    std::ranges::copy(samples, converted.begin());
    converter.buf = converted.data();
    converter.len = static_cast<int>(samples.size());
    SDL_ClearError();
    if (SDL_ConvertAudio(&converter) != 0) {
        throw error();
    }
    // len_cvt is the size of the finished sound, which can be less than the working capacity.
    converted.resize(static_cast<std::size_t>(converter.len_cvt));
    converted.shrink_to_fit();
    return converted;
}

std::runtime_error error()
{
    const char* text = SDL_GetError();
    return std::runtime_error(*text == '\0' ? "Unknown error code" : text);
}

} // namespace sdlConversion
