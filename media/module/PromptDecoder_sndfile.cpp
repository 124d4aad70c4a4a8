#include "PromptDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A prompt file: the first part of an open file, or a block of memory. libsndfile reads parts of
// it, one after the other, and seeks within them as within a file of their size.
class Source {
public:
    // `length` bytes of the file from `at`, or `bytes` in their place where it holds any.
    struct Part {
        sf_count_t at = 0;
        sf_count_t length = 0;
        std::vector<std::uint8_t> bytes;
    };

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
        source.fileSize_ =
            std::min(static_cast<sf_count_t>(status.st_size), static_cast<sf_count_t>(limit));
        return source;
    }

    static Source ofBytes(std::span<const std::uint8_t> bytes)
    {
        Source source(-1);
        source.bytes_ = bytes;
        source.fileSize_ = static_cast<sf_count_t>(bytes.size());
        return source;
    }

    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    Source(Source&& other) noexcept
        : fd_(std::exchange(other.fd_, -1))
        , bytes_(other.bytes_)
        , fileSize_(other.fileSize_)
        , parts_(std::move(other.parts_))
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

    [[nodiscard]] sf_count_t fileSize() const { return fileSize_; }

    // Up to `count` bytes of the file from `at`; fewer at its end.
    sf_count_t readFile(sf_count_t at, void* to, sf_count_t count) const
    {
        const sf_count_t wanted = std::clamp<sf_count_t>(fileSize_ - at, 0, count);
        if (fd_ < 0) {
            std::copy_n(bytes_.begin() + at, wanted, static_cast<std::uint8_t*>(to));
            return wanted;
        }
        sf_count_t got = 0;
        while (got < wanted) {
            const ssize_t part = pread(fd_, static_cast<char*>(to) + got,
                                       static_cast<std::size_t>(wanted - got), at + got);
            if (part <= 0) {
                break;
            }
            got += part;
        }
        return got;
    }

    void show(std::vector<Part> parts)
    {
        parts_ = std::move(parts);
        size_ = 0;
        for (const Part& part : parts_) {
            size_ += part.length;
        }
        at_ = 0;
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
        // As in a file, a seek may pass the end, where reads find nothing: libsndfile skips the
        // pad byte after a data chunk of odd size even where the file ends without one, and
        // would parse the samples as chunks if that seek failed.
        if (offset < -from || offset > std::numeric_limits<sf_count_t>::max() - from) {
            return -1;
        }
        self.at_ = from + offset;
        return self.at_;
    }
    static sf_count_t read(void* to, sf_count_t count, void* source)
    {
        Source& self = of(source);
        auto* const into = static_cast<std::uint8_t*>(to);
        sf_count_t got = 0;
        sf_count_t partStart = 0;
        for (const Part& part : self.parts_) {
            const sf_count_t from = self.at_ + got - partStart;
            if (got < count && from >= 0 && from < part.length) {
                const sf_count_t wanted = std::min(part.length - from, count - got);
                const sf_count_t read = part.bytes.empty()
                                            ? self.readFile(part.at + from, into + got, wanted)
                                            : copied(part.bytes, from, into + got, wanted);
                got += read;
                if (read < wanted) {
                    break;
                }
            }
            partStart += part.length;
        }
        self.at_ += got;
        return got;
    }
    static sf_count_t copied(const std::vector<std::uint8_t>& bytes, sf_count_t from,
                             std::uint8_t* to, sf_count_t count)
    {
        std::copy_n(bytes.begin() + from, count, to);
        return count;
    }
    static sf_count_t write(const void* /*from*/, sf_count_t /*count*/, void* /*source*/)
    {
        return 0;
    }
    static sf_count_t tell(void* source) { return of(source).at_; }

    int fd_;
    std::span<const std::uint8_t> bytes_;
    sf_count_t fileSize_ = 0;
    std::vector<Part> parts_;
    sf_count_t size_ = 0;
    sf_count_t at_ = 0;
};

using SoundFile = std::unique_ptr<SNDFILE, decltype([](SNDFILE* file) { sf_close(file); })>;

// Real prompts have a few chunks before their data; a hostile file could have millions.
constexpr int maxChunksBeforeData = 64;

// The parts of a WAV file (in any of its three forms) that libsndfile is given: its header, the
// chunks that say how the samples are coded, and the data chunk up to its end. libsndfile's
// parsers of the chunks that only describe the sound (LIST, cue, bext and more) can loop forever
// on sizes that a hostile file gives them, and a prompt needs none of them.
std::vector<Source::Part> partsToDecode(const Source& source)
{
    const auto text = [](const std::uint8_t* at) {
        return std::string_view(reinterpret_cast<const char*>(at), 4);
    };
    std::array<std::uint8_t, 12> header{};
    const bool whole =
        source.readFile(0, header.data(), header.size()) == sf_count_t{header.size()};
    const std::string_view riff = text(header.data());
    if (!whole || (riff != "RIFF" && riff != "RIFX" && riff != "RF64") ||
        text(header.data() + 8) != "WAVE") {
        throw std::runtime_error("it is not a WAV file");
    }
    // Where each of the 4 bytes of a chunk's size goes, in the byte order of the file's form.
    const bool bigEndian = riff == "RIFX";
    const auto shiftOf = [bigEndian](std::size_t byte) {
        return 8 * static_cast<int>(bigEndian ? 3 - byte : byte);
    };
    std::vector<Source::Part> parts{{.at = 0, .length = sf_count_t{header.size()}, .bytes = {}}};
    sf_count_t at = sf_count_t{header.size()};
    for (int chunk = 0; chunk < maxChunksBeforeData; ++chunk) {
        std::array<std::uint8_t, 8> head{};
        if (source.readFile(at, head.data(), head.size()) != sf_count_t{head.size()}) {
            throw std::runtime_error("it has no data chunk");
        }
        sf_count_t size = 0;
        for (std::size_t byte = 0; byte < 4; ++byte) {
            size |= sf_count_t{head.at(4 + byte)} << shiftOf(byte);
        }
        const sf_count_t body = at + sf_count_t{head.size()};
        const sf_count_t end = body + size + (size & 1);
        const std::string_view id = text(head.data());
        if (id == "data") {
            // A size of 0 is left by a recorder that never finished the file; RF64's, in its ds64
            // chunk, leaves 0xFFFFFFFF here.
            const sf_count_t dataEnd =
                size == 0 ? source.fileSize() : std::min(source.fileSize(), body + size);
            // libsndfile is told the size that it is given: it looks for more chunks after the
            // declared end, which for a size of 0 is among the samples.
            const auto length = static_cast<std::uint32_t>(dataEnd - body);
            for (std::size_t byte = 0; byte < 4; ++byte) {
                head.at(4 + byte) = static_cast<std::uint8_t>(length >> shiftOf(byte));
            }
            parts.push_back(
                {.at = at, .length = sf_count_t{head.size()}, .bytes = {head.begin(), head.end()}});
            parts.push_back({.at = body, .length = dataEnd - body, .bytes = {}});
            return parts;
        }
        if (end > source.fileSize()) {
            throw std::runtime_error("it has no data chunk");
        }
        if (id == "fmt " || id == "fact" || id == "ds64") {
            parts.push_back({.at = at, .length = end - at, .bytes = {}});
        }
        at = end;
    }
    throw std::runtime_error("it has more than " + std::to_string(maxChunksBeforeData) +
                             " chunks before its data");
}

struct Opened {
    SoundFile file;
    SoundFormat format;
    sf_count_t frames = 0;
};

Opened open(Source& source)
{
    source.show(partsToDecode(source));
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
