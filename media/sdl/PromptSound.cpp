#include "PromptSound.h"

#include <SDL_error.h>
#include <algorithm>
#include <climits>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Voice prompts are recorded at 8 kHz and above. A lower rate is refused before conversion: a few
// kilobytes at 1 Hz would become gigabytes at the output's rate.
constexpr int lowestRate = 4000;

using FilePtr = std::unique_ptr<SDL_RWops, decltype([](SDL_RWops* file) { SDL_RWclose(file); })>;
using WavPtr = std::unique_ptr<Uint8, decltype([](Uint8* wav) { SDL_FreeWAV(wav); })>;

// Each SDL call that can fail is preceded by SDL_ClearError(), so that a stale text from an
// earlier call is never reported as the reason.
std::runtime_error sdlError()
{
    const char* text = SDL_GetError();
    return std::runtime_error(*text == '\0' ? "Unknown error code" : text);
}

// An open file read as if it ended after its first `limit` bytes; it seeks as the file does, so
// that SDL meets a file within the limit exactly as it is.
class LimitedFile {
public:
    LimitedFile(const char* file, Sint64 limit)
        : file_(SDL_RWFromFile(file, "rb"))
        , limit_(limit)
    {
        if (!file_ || !view_) {
            throw sdlError();
        }
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): SDL's place for a view's data.
        view_->hidden.unknown.data1 = this;
        view_->size = &size;
        view_->seek = &seek;
        view_->read = &read;
        view_->write = &write;
        view_->close = &close;
    }

    LimitedFile(const LimitedFile&) = delete;
    LimitedFile& operator=(const LimitedFile&) = delete;
    LimitedFile(LimitedFile&&) = delete;
    LimitedFile& operator=(LimitedFile&&) = delete;
    ~LimitedFile() = default;

    [[nodiscard]] SDL_RWops& view() const { return *view_; }

private:
    static LimitedFile& of(SDL_RWops* view)
    {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-union-access): as set by the constructor.
        return *static_cast<LimitedFile*>(view->hidden.unknown.data1);
    }

    static Sint64 SDLCALL size(SDL_RWops* view)
    {
        const Sint64 fileSize = SDL_RWsize(of(view).file_.get());
        return fileSize < 0 ? fileSize : std::min(fileSize, of(view).limit_);
    }
    static Sint64 SDLCALL seek(SDL_RWops* view, Sint64 offset, int whence)
    {
        if (whence == RW_SEEK_END) {
            return SDL_RWseek(of(view).file_.get(), size(view) + offset, RW_SEEK_SET);
        }
        return SDL_RWseek(of(view).file_.get(), offset, whence);
    }
    static std::size_t SDLCALL read(SDL_RWops* view, void* to, std::size_t size, std::size_t count)
    {
        SDL_RWops* file = of(view).file_.get();
        const Sint64 at = SDL_RWtell(file);
        if (size == 0 || at < 0 || at >= of(view).limit_) {
            return 0;
        }
        const auto left = static_cast<std::size_t>(of(view).limit_ - at) / size;
        return SDL_RWread(file, to, size, std::min(count, left));
    }
    static std::size_t SDLCALL write(SDL_RWops* /*view*/, const void* /*from*/,
                                     std::size_t /*size*/, std::size_t /*count*/)
    {
        return 0;
    }
    // The file and the view are this object's: they go with it.
    static int SDLCALL close(SDL_RWops* /*view*/) { return 0; }

    FilePtr file_;
    Sint64 limit_;
    std::unique_ptr<SDL_RWops, decltype([](SDL_RWops* view) { SDL_FreeRW(view); })> view_{
        SDL_AllocRW()};
};

// A decoded WAV file, checked so that it can be converted to the target.
struct Decoded {
    WavPtr wav;
    Uint32 length = 0;
    SDL_AudioCVT converter{};
};

Decoded load(SDL_RWops& source, const SDL_AudioSpec& target)
{
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Decoded decoded;
    SDL_ClearError();
    if (SDL_LoadWAV_RW(&source, 0, &spec, &buffer, &decoded.length) == nullptr) {
        throw sdlError();
    }
    decoded.wav.reset(buffer);
    if (spec.freq < lowestRate) {
        throw std::runtime_error("Sample rate of " + std::to_string(spec.freq) +
                                 " Hz is too low for a voice prompt");
    }
    // SDL trusts the file's block size, which can be less than a frame: only whole frames are
    // converted, so that the sound is whole frames too.
    const Uint32 sourceFrameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    decoded.length -= decoded.length % sourceFrameBytes;
    decoded.length =
        std::min<Uint32>(decoded.length, static_cast<Uint32>(spec.freq) * PromptSound::maxSeconds *
                                             sourceFrameBytes);
    SDL_ClearError();
    if (SDL_BuildAudioCVT(&decoded.converter, spec.format, spec.channels, spec.freq, target.format,
                          target.channels, target.freq) < 0) {
        throw sdlError();
    }
    return decoded;
}

Decoded loadBeginning(const char* file, const SDL_AudioSpec& target, std::size_t fileBytes)
{
    SDL_ClearError();
    const LimitedFile source(file, static_cast<Sint64>(fileBytes));
    return load(source.view(), target);
}

// The decoded frames in the target's format.
std::vector<std::uint8_t> convert(Decoded decoded)
{
    if (decoded.length == 0) {
        return {};
    }
    // The whole prompt is converted in one go: SDL 2's SDL_AudioStream drops the last few hundred
    // frames when it resamples, and a converter fed in pieces clicks at their seams. SDL converts
    // in place, in a buffer len_mult times the source's size, counted in int.
    const std::size_t capacity =
        std::size_t{decoded.length} * static_cast<std::size_t>(decoded.converter.len_mult);
    if (capacity > INT_MAX) {
        SDL_OutOfMemory();
        throw sdlError();
    }
    std::vector<std::uint8_t> samples(capacity);
    std::copy_n(decoded.wav.get(), decoded.length, samples.begin());
    decoded.wav.reset();
    decoded.converter.buf = samples.data();
    decoded.converter.len = static_cast<int>(decoded.length);
    SDL_ClearError();
    if (SDL_ConvertAudio(&decoded.converter) != 0) {
        throw sdlError();
    }
    samples.resize(static_cast<std::size_t>(decoded.converter.len_cvt));
    samples.shrink_to_fit();
    return samples;
}

} // namespace

PromptSound PromptSound::fromFile(const char* file, const SDL_AudioSpec& target,
                                  std::size_t fileBytes)
{
    return PromptSound(convert(loadBeginning(file, target, fileBytes)));
}

void PromptSound::check(const char* file, const SDL_AudioSpec& target, std::size_t fileBytes)
{
    static_cast<void>(loadBeginning(file, target, fileBytes));
}

PromptSound PromptSound::decode(SDL_RWops& source, const SDL_AudioSpec& target)
{
    return PromptSound(convert(load(source, target)));
}
