#include "PromptDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes that libsndfile reads: the first part of an open file, or a block of memory. It
// seeks within them as within a file of that size.
class Source {
public:
    static Source ofFile(const char* file, std::size_t limit)
    {
        // Not blocking, so that a named pipe put in the file's place cannot hold up the caller;
        // anything but a regular file is refused.
        const int fd = ::open(file, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            throw std::runtime_error(std::string("Couldn't open ") + file + ": " +
                                     std::strerror(errno));
        }
        Source source(fd);
        struct stat status {};
        if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            throw std::runtime_error(std::string("Couldn't open ") + file +
                                     ": it is not a regular file");
        }
        source.size_ =
            std::min(static_cast<sf_count_t>(status.st_size), static_cast<sf_count_t>(limit));
        return source;
    }

    static Source ofBytes(std::span<const std::uint8_t> bytes)
    {
        Source source(-1);
        source.bytes_ = bytes;
        source.size_ = static_cast<sf_count_t>(bytes.size());
        return source;
    }

    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    Source(Source&& other) noexcept
        : fd_(std::exchange(other.fd_, -1))
        , bytes_(other.bytes_)
        , size_(other.size_)
        , at_(other.at_)
    {
    }
    Source& operator=(Source&&) = delete;
    ~Source()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    [[nodiscard]] static SF_VIRTUAL_IO& io()
    {
        static SF_VIRTUAL_IO calls{&size, &seek, &read, &write, &tell};
        return calls;
    }

private:
    explicit Source(int fd)
        : fd_(fd)
    {
    }

    static Source& of(void* source) { return *static_cast<Source*>(source); }

    static sf_count_t size(void* source) { return of(source).size_; }
    static sf_count_t seek(sf_count_t offset, int whence, void* source)
    {
        Source& self = of(source);
        const sf_count_t from = whence == SEEK_CUR ? self.at_ : whence == SEEK_END ? self.size_ : 0;
        if (offset < -from || offset > self.size_ - from) {
            return -1;
        }
        self.at_ = from + offset;
        return self.at_;
    }
    static sf_count_t read(void* to, sf_count_t count, void* source)
    {
        Source& self = of(source);
        const sf_count_t wanted = std::clamp<sf_count_t>(self.size_ - self.at_, 0, count);
        sf_count_t got = 0;
        if (self.fd_ < 0) {
            std::copy_n(self.bytes_.begin() + self.at_, wanted, static_cast<std::uint8_t*>(to));
            got = wanted;
        } else {
            while (got < wanted) {
                const ssize_t part = pread(self.fd_, static_cast<char*>(to) + got,
                                           static_cast<std::size_t>(wanted - got), self.at_ + got);
                if (part <= 0) {
                    break;
                }
                got += part;
            }
        }
        self.at_ += got;
        return got;
    }
    static sf_count_t write(const void* /*from*/, sf_count_t /*count*/, void* /*source*/)
    {
        return 0;
    }
    static sf_count_t tell(void* source) { return of(source).at_; }

    int fd_;
    std::span<const std::uint8_t> bytes_;
    sf_count_t size_ = 0;
    sf_count_t at_ = 0;
};

using SoundFile = std::unique_ptr<SNDFILE, decltype([](SNDFILE* file) { sf_close(file); })>;

// libsndfile reads many containers; prompts are WAV files, in any of its three forms.
void requireWav(Source& source)
{
    std::array<char, 12> start{};
    const sf_count_t got = Source::io().read(start.data(), start.size(), &source);
    Source::io().seek(0, SEEK_SET, &source);
    const std::string_view riff(start.data(), 4);
    const std::string_view wave(start.data() + 8, 4);
    if (got != static_cast<sf_count_t>(start.size()) ||
        (riff != "RIFF" && riff != "RIFX" && riff != "RF64") || wave != "WAVE") {
        throw std::runtime_error("it is not a WAV file");
    }
}

struct Opened {
    SoundFile file;
    SoundFormat format;
    sf_count_t frames = 0;
};

Opened open(Source& source)
{
    requireWav(source);
    SF_INFO info{};
    Opened opened;
    opened.file.reset(sf_open_virtual(&Source::io(), SFM_READ, &info, &source));
    if (!opened.file) {
        throw std::runtime_error(sf_strerror(nullptr));
    }
    if (info.samplerate < PromptDecoder::lowestRate) {
        throw std::runtime_error("Sample rate of " + std::to_string(info.samplerate) +
                                 " Hz is too low for a voice prompt");
    }
    if (info.samplerate > PromptDecoder::highestRate) {
        throw std::runtime_error("Sample rate of " + std::to_string(info.samplerate) +
                                 " Hz is too high for a voice prompt");
    }
    if (info.channels > SoundFormat::maxChannels) {
        throw std::runtime_error(std::to_string(info.channels) +
                                 " channels are too many for a voice prompt (at most " +
                                 std::to_string(SoundFormat::maxChannels) + ")");
    }
    opened.format = {.rate = info.samplerate, .channels = info.channels};
    opened.frames = info.frames;
    return opened;
}

// The frames that libsndfile reads, up to the prompt's bounds, as 16-bit samples: read as float,
// which libsndfile scales alike from every encoding, and rounded.
std::vector<std::uint8_t> samplesOf(Opened& opened)
{
    const std::size_t frameBytes = opened.format.frameBytes();
    const auto maxFrames = std::min<sf_count_t>(
        {opened.frames, sf_count_t{opened.format.rate} * PromptDecoder::maxSeconds,
         static_cast<sf_count_t>(PromptDecoder::maxSampleBytes / frameBytes)});
    constexpr sf_count_t chunkFrames = 4096;
    std::vector<float> chunk(static_cast<std::size_t>(chunkFrames * opened.format.channels));
    std::vector<std::uint8_t> samples;
    samples.reserve(static_cast<std::size_t>(std::max<sf_count_t>(maxFrames, 0)) * frameBytes);
    for (sf_count_t frames = 0; frames < maxFrames;) {
        const sf_count_t got = sf_readf_float(opened.file.get(), chunk.data(),
                                              std::min(chunkFrames, maxFrames - frames));
        if (got <= 0) {
            break;
        }
        const std::size_t count = static_cast<std::size_t>(got) * opened.format.channels;
        const std::size_t at = samples.size();
        samples.resize(at + count * SoundFormat::sampleBytes);
        for (std::size_t i = 0; i < count; ++i) {
            const auto sample =
                static_cast<std::int16_t>(std::lrint(std::clamp(chunk[i], -1.0F, 1.0F) * 32767.0F));
            std::memcpy(samples.data() + at + i * SoundFormat::sampleBytes, &sample,
                        SoundFormat::sampleBytes);
        }
        frames += got;
    }
    samples.shrink_to_fit();
    return samples;
}

PromptDecoder::Sound decode(Source source)
{
    Opened opened = open(source);
    std::vector<std::uint8_t> samples = samplesOf(opened);
    return {opened.format, std::move(samples)};
}

} // namespace

PromptDecoder::Sound PromptDecoder::fromFile(const char* file, std::size_t fileBytes)
{
    return decode(Source::ofFile(file, fileBytes));
}

void PromptDecoder::check(const char* file, std::size_t fileBytes)
{
    Source source = Source::ofFile(file, fileBytes);
    static_cast<void>(open(source));
}

PromptDecoder::Sound PromptDecoder::fromBytes(std::span<const std::uint8_t> bytes)
{
    return decode(Source::ofBytes(bytes));
}
