#include "PromptDecoder.h"

#include "SdlConversion.h"

#include <SDL_error.h>
#include <SDL_rwops.h>
#include <algorithm>
#include <climits>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using FilePtr = std::unique_ptr<SDL_RWops, decltype([](SDL_RWops* file) { SDL_RWclose(file); })>;
using WavPtr = std::unique_ptr<Uint8, decltype([](Uint8* wav) { SDL_FreeWAV(wav); })>;

// An open file read as if it ended after its first `limit` bytes; it seeks as the file does, so
// that SDL meets a file within the limit exactly as it is.
class LimitedFile {
public:
    LimitedFile(const char* file, Sint64 limit)
        : file_(SDL_RWFromFile(file, "rb"))
        , limit_(limit)
    {
        if (!file_ || !view_) {
            throw sdlConversion::error();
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

// A decoded WAV file, checked to be a voice prompt: SDL_LoadWAV_RW decodes whatever SDL reads
// (PCM of 8 to 32 bits, float, ADPCM, A-law, mu-law; any rate, up to 8 channels).
struct Decoded {
    WavPtr wav;
    SDL_AudioSpec spec{};
    Uint32 length = 0;
};

Decoded load(SDL_RWops& source)
{
    Uint8* buffer = nullptr;
    Decoded decoded;
    SDL_ClearError();
    if (SDL_LoadWAV_RW(&source, 0, &decoded.spec, &buffer, &decoded.length) == nullptr) {
        throw sdlConversion::error();
    }
    decoded.wav.reset(buffer);
    const int rate = decoded.spec.freq;
    if (rate < PromptDecoder::lowestRate) {
        throw std::runtime_error("Sample rate of " + std::to_string(rate) +
                                 " Hz is too low for a voice prompt");
    }
    if (rate > PromptDecoder::highestRate) {
        throw std::runtime_error("Sample rate of " + std::to_string(rate) +
                                 " Hz is too high for a voice prompt");
    }
    // SDL trusts the file's block size, which can be less than a frame: only whole frames are
    // kept, so that the sound is whole frames too.
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(decoded.spec.format) / 8 * decoded.spec.channels;
    const Uint32 frames = std::min<Uint32>(
        {decoded.length / frameBytes, static_cast<Uint32>(rate) * PromptDecoder::maxSeconds,
         static_cast<Uint32>(PromptDecoder::maxSampleBytes / SoundFormat::sampleBytes /
                             decoded.spec.channels)});
    decoded.length = frames * frameBytes;
    return decoded;
}

Decoded loadBeginning(const char* file, std::size_t fileBytes)
{
    SDL_ClearError();
    const LimitedFile source(file, static_cast<Sint64>(fileBytes));
    return load(source.view());
}

// The decoded frames as 16-bit samples, at the file's rate and channels.
PromptDecoder::Sound convert(Decoded decoded)
{
    const SoundFormat format{.rate = decoded.spec.freq, .channels = decoded.spec.channels};
    SDL_AudioSpec target = decoded.spec;
    target.format = AUDIO_S16SYS;
    std::vector<std::uint8_t> samples =
        sdlConversion::convert(decoded.spec, std::span(decoded.wav.get(), decoded.length), target);
    return {format, std::move(samples)};
}

} // namespace

PromptDecoder::Sound PromptDecoder::fromFile(const char* file, std::size_t fileBytes)
{
    return convert(loadBeginning(file, fileBytes));
}

void PromptDecoder::check(const char* file, std::size_t fileBytes)
{
    static_cast<void>(loadBeginning(file, fileBytes));
}

PromptDecoder::Sound PromptDecoder::fromBytes(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() > INT_MAX) {
        throw std::runtime_error("the file is too large");
    }
    const FilePtr source(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
    if (!source) {
        throw sdlConversion::error();
    }
    return convert(load(*source));
}
