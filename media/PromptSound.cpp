#include "PromptSound.h"

#include "VoicePrompt.h"

#include <QFile>
#include <SDL_error.h>
#include <algorithm>
#include <climits>
#include <cstddef>
#include <memory>

namespace {

// Voice prompts are recorded at 8 kHz and above. A lower rate is refused before conversion: a few
// kilobytes at 1 Hz would become gigabytes at the output's rate, and hold up the stroke for
// seconds.
constexpr int lowestRate = 4000;

using FilePtr = std::unique_ptr<SDL_RWops, decltype([](SDL_RWops* file) { SDL_RWclose(file); })>;
using WavPtr = std::unique_ptr<Uint8, decltype([](Uint8* wav) { SDL_FreeWAV(wav); })>;

// Each SDL call that can fail is preceded by SDL_ClearError(), so that a stale text from an
// earlier call is never reported as the reason.
VoicePromptError sdlError()
{
    const char* text = SDL_GetError();
    return VoicePromptError(*text == '\0' ? QStringLiteral("Unknown error code")
                                          : QString::fromUtf8(text));
}

} // namespace

PromptSound PromptSound::fromFile(const QString& path, const SDL_AudioSpec& target)
{
    SDL_ClearError();
    const FilePtr file(SDL_RWFromFile(QFile::encodeName(path).constData(), "rb"));
    if (!file) {
        throw sdlError();
    }
    return decode(*file, target);
}

PromptSound PromptSound::decode(SDL_RWops& source, const SDL_AudioSpec& target)
{
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_ClearError();
    if (SDL_LoadWAV_RW(&source, 0, &spec, &buffer, &length) == nullptr) {
        throw sdlError();
    }
    const WavPtr wav(buffer);
    if (spec.freq < lowestRate) {
        throw VoicePromptError(
            QStringLiteral("Sample rate of %1 Hz is too low for a voice prompt").arg(spec.freq));
    }
    // SDL trusts the file's block size, which can be less than a frame: only whole frames are
    // converted, so that the sound is whole frames too.
    const Uint32 sourceFrameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    length -= length % sourceFrameBytes;

    // The whole prompt is converted in one go: SDL 2's SDL_AudioStream drops the last few hundred
    // frames when it resamples, and a converter fed in pieces clicks at their seams.
    SDL_AudioCVT converter{};
    SDL_ClearError();
    if (SDL_BuildAudioCVT(&converter, spec.format, spec.channels, spec.freq, target.format,
                          target.channels, target.freq) < 0) {
        throw sdlError();
    }
    if (length == 0) {
        return PromptSound({});
    }
    // SDL converts in place, in a buffer len_mult times the source's size, counted in int.
    const std::size_t capacity = std::size_t{length} * static_cast<std::size_t>(converter.len_mult);
    if (capacity > INT_MAX) {
        SDL_OutOfMemory();
        throw sdlError();
    }
    std::vector<std::uint8_t> samples(capacity);
    std::copy_n(wav.get(), length, samples.begin());
    converter.buf = samples.data();
    converter.len = static_cast<int>(length);
    SDL_ClearError();
    if (SDL_ConvertAudio(&converter) != 0) {
        throw sdlError();
    }
    samples.resize(static_cast<std::size_t>(converter.len_cvt));
    return PromptSound(std::move(samples));
}
