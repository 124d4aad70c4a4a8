// SDL's conversion of a whole sound from one format to another, in one go: SDL 2's SDL_AudioStream
// drops the last few hundred frames when it resamples, and a converter fed in pieces clicks at
// their seams. Every failure throws std::runtime_error with SDL's own text.
#pragma once

#include <SDL_audio.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace sdlConversion {

// `samples` are whole frames of `from` (its format, channels and rate).
[[nodiscard]] std::vector<std::uint8_t>
convert(const SDL_AudioSpec& from, std::span<const std::uint8_t> samples, const SDL_AudioSpec& to);

// SDL's text for the last failure on this thread, cleared by SDL_ClearError() before each call
// that can fail, so that a stale text is never given as the reason.
[[nodiscard]] std::runtime_error error();

} // namespace sdlConversion
