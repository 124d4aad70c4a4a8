#include "PipeWireOutput.h"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <string_view>
#include <utility>

namespace {

// Time for the server to answer and for the session manager to link the stream; a server that
// takes longer is taken for none, and the sound thread tries again at the next prompt.
constexpr int answerTimeoutMs = 1000;
constexpr int linkTimeoutMs = 2000;
// 5.3 ms a cycle: the stream adds at most that to the time between a stroke and its sound.
constexpr const char* nodeLatency = "256/48000";

// The configuration of PipeWire's audio clients that loads its real-time module: where the system
// grants it (rtkit on a desktop), the stream's data thread runs in real time, as the server's
// does, so that a busy machine does not make it miss the graph's cycles. PipeWire 0.3 keeps that
// module in a configuration of its own; 1.0 and later load it for every client, and say on
// standard error at every connection that the old name is no longer needed.
const char* realTimeClientConfiguration()
{
    return std::string_view(pw_get_library_version()).starts_with("0.") ? "client-rt.conf"
                                                                        : "client.conf";
}

void initialiseOnce()
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { pw_init(nullptr, nullptr); });
}

// The channels in WAV's order; one channel is mono.
constexpr std::array<std::uint32_t, SoundFormat::maxChannels> wavPositions{
    SPA_AUDIO_CHANNEL_FL, SPA_AUDIO_CHANNEL_FR, SPA_AUDIO_CHANNEL_FC,  SPA_AUDIO_CHANNEL_LFE,
    SPA_AUDIO_CHANNEL_RL, SPA_AUDIO_CHANNEL_RR, SPA_AUDIO_CHANNEL_FLC, SPA_AUDIO_CHANNEL_FRC};

spa_audio_info_raw streamFormat(SoundFormat format)
{
    spa_audio_info_raw info{};
    info.format = SPA_AUDIO_FORMAT_S16;
    info.rate = static_cast<std::uint32_t>(format.rate);
    info.channels = static_cast<std::uint32_t>(format.channels);
    if (format.channels == 1) {
        info.position[0] = SPA_AUDIO_CHANNEL_MONO;
    } else {
        std::copy_n(wavPositions.begin(), format.channels, std::begin(info.position));
    }
    return info;
}

} // namespace

struct PipeWireOutput::Listeners {
    spa_hook core{};
    spa_hook stream{};

    static void onCoreDone(void* data, std::uint32_t id, int seq)
    {
        auto* output = static_cast<PipeWireOutput*>(data);
        if (id == PW_ID_CORE) {
            output->doneSeq_ = seq;
            pw_thread_loop_signal(output->loop_, false);
        }
    }

    // An error on the core itself, or EPIPE, is the connection lost; others concern one object.
    static void onCoreError(void* data, std::uint32_t id, int /*seq*/, int res,
                            const char* /*message*/)
    {
        auto* output = static_cast<PipeWireOutput*>(data);
        if (id == PW_ID_CORE || res == -EPIPE) {
            output->lost_ = true;
            pw_thread_loop_signal(output->loop_, false);
        }
    }

    static void onStreamStateChanged(void* data, pw_stream_state /*old*/, pw_stream_state state,
                                     const char* /*error*/)
    {
        auto* output = static_cast<PipeWireOutput*>(data);
        if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) {
            output->lost_ = true;
        } else if (state == PW_STREAM_STATE_STREAMING) {
            output->streaming_ = true;
        }
        pw_thread_loop_signal(output->loop_, false);
    }

    static void onProcess(void* data) { static_cast<PipeWireOutput*>(data)->fill(); }

    static const pw_core_events& coreEvents()
    {
        static const pw_core_events events = [] {
            pw_core_events made{};
            made.version = PW_VERSION_CORE_EVENTS;
            made.done = onCoreDone;
            made.error = onCoreError;
            return made;
        }();
        return events;
    }

    static const pw_stream_events& streamEvents()
    {
        static const pw_stream_events events = [] {
            pw_stream_events made{};
            made.version = PW_VERSION_STREAM_EVENTS;
            made.state_changed = onStreamStateChanged;
            made.process = onProcess;
            return made;
        }();
        return events;
    }
};

std::unique_ptr<SoundOutput> PipeWireOutput::open()
{
    initialiseOnce();
    std::unique_ptr<PipeWireOutput> output(new PipeWireOutput);
    if (!output->connect()) {
        return nullptr;
    }
    return output;
}

bool PipeWireOutput::connect()
{
    listeners_ = std::make_unique<Listeners>();
    loop_ = pw_thread_loop_new("quorvik-prompts", nullptr);
    if (loop_ == nullptr) {
        return false;
    }
    context_ = pw_context_new(
        pw_thread_loop_get_loop(loop_),
        pw_properties_new(PW_KEY_CONFIG_NAME, realTimeClientConfiguration(), nullptr), 0);
    if (context_ == nullptr || pw_thread_loop_start(loop_) != 0) {
        return false;
    }
    pw_thread_loop_lock(loop_);
    // Fails at once where no server listens on the session's socket.
    core_ = pw_context_connect(context_, nullptr, 0);
    bool connected = core_ != nullptr;
    if (connected) {
        pw_core_add_listener(core_, &listeners_->core, &Listeners::coreEvents(), this);
        syncSeq_ = pw_core_sync(core_, PW_ID_CORE, 0);
        connected = waitFor([this] { return doneSeq_ == syncSeq_; }, answerTimeoutMs) &&
                    makeStream(usualFormat);
    }
    pw_thread_loop_unlock(loop_);
    return connected;
}

bool PipeWireOutput::makeStream(SoundFormat format)
{
    if (stream_ != nullptr) {
        spa_hook_remove(&listeners_->stream);
        pw_stream_destroy(stream_);
        stream_ = nullptr;
    }
    streaming_ = false;
    format_ = format;

    // The names and the role that users see in their mixers, as SDL's devices gave them, so that
    // what a session manager or a mixer keeps for the program still applies.
    const std::array<spa_dict_item, 8> items{{{PW_KEY_MEDIA_TYPE, "Audio"},
                                              {PW_KEY_MEDIA_CATEGORY, "Playback"},
                                              {PW_KEY_MEDIA_ROLE, "Game"},
                                              {PW_KEY_APP_NAME, "Quorvik"},
                                              {PW_KEY_NODE_NAME, "Quorvik"},
                                              {PW_KEY_NODE_DESCRIPTION, "Voice prompts"},
                                              {PW_KEY_MEDIA_NAME, "Voice prompts"},
                                              {PW_KEY_NODE_LATENCY, nodeLatency}}};
    const spa_dict dictionary{0, static_cast<std::uint32_t>(items.size()), items.data()};
    pw_properties* properties = pw_properties_new_dict(&dictionary);
    stream_ = pw_stream_new(core_, "Voice prompts", properties);
    if (stream_ == nullptr) {
        return false;
    }
    pw_stream_add_listener(stream_, &listeners_->stream, &Listeners::streamEvents(), this);

    std::array<std::uint8_t, 1024> podBuffer{};
    spa_pod_builder builder{};
    spa_pod_builder_init(&builder, podBuffer.data(), podBuffer.size());
    spa_audio_info_raw info = streamFormat(format);
    std::array<const spa_pod*, 1> params{
        spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &info)};
    const auto flags = static_cast<pw_stream_flags>(
        PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
    if (pw_stream_connect(stream_, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params.data(),
                          params.size()) != 0) {
        return false;
    }
    // A server without a session manager answers but never links the stream: prompts would be
    // silent there, while another output may sound.
    return waitFor([this] { return streaming_; }, linkTimeoutMs);
}

template <typename Done> bool PipeWireOutput::waitFor(Done done, int timeoutMs)
{
    timespec deadline{};
    pw_thread_loop_get_time(loop_, &deadline,
                            static_cast<std::int64_t>(timeoutMs) * SPA_NSEC_PER_MSEC);
    while (!done() && !lost_) {
        if (pw_thread_loop_timed_wait_full(loop_, &deadline) != 0) {
            break;
        }
    }
    return done() && !lost_;
}

PipeWireOutput::~PipeWireOutput()
{
    if (loop_ != nullptr) {
        // With the loop's thread ended, nothing calls back any more.
        pw_thread_loop_stop(loop_);
    }
    if (stream_ != nullptr) {
        pw_stream_destroy(stream_);
    }
    if (core_ != nullptr) {
        pw_core_disconnect(core_);
    }
    if (context_ != nullptr) {
        pw_context_destroy(context_);
    }
    if (loop_ != nullptr) {
        pw_thread_loop_destroy(loop_);
    }
}

void PipeWireOutput::play(SoundFormat format, std::span<const std::uint8_t> samples)
{
    if (format != format_) {
        stop();
        pw_thread_loop_lock(loop_);
        const bool made = makeStream(format);
        pw_thread_loop_unlock(loop_);
        if (!made) {
            lost_ = true;
            return;
        }
        // A new stream is active.
        active_ = true;
    }
    std::vector<std::uint8_t> next(samples.begin(), samples.end());
    {
        const std::scoped_lock lock(promptMutex_);
        std::swap(prompt_, next);
        played_ = 0;
    }
    setActive(true);
    // The prompt cut off is freed here, outside the lock.
}

void PipeWireOutput::stop()
{
    std::vector<std::uint8_t> cut;
    const std::scoped_lock lock(promptMutex_);
    std::swap(prompt_, cut);
    played_ = 0;
}

std::size_t PipeWireOutput::queuedBytes()
{
    const std::scoped_lock lock(promptMutex_);
    return prompt_.size() - played_;
}

bool PipeWireOutput::isLost()
{
    return lost_;
}

void PipeWireOutput::rest()
{
    stop();
    setActive(false);
}

void PipeWireOutput::setActive(bool active)
{
    if (active == active_) {
        return;
    }
    pw_thread_loop_lock(loop_);
    pw_stream_set_active(stream_, active);
    pw_thread_loop_unlock(loop_);
    active_ = active;
}

void PipeWireOutput::fill()
{
    pw_buffer* buffer = pw_stream_dequeue_buffer(stream_);
    if (buffer == nullptr) {
        return;
    }
    const std::span planes(buffer->buffer->datas, buffer->buffer->n_datas);
    if (planes.empty() || planes.front().data == nullptr) {
        pw_stream_queue_buffer(stream_, buffer);
        return;
    }
    spa_data& data = planes.front();
    const std::size_t frameBytes = format_.frameBytes();
    std::size_t frames = data.maxsize / frameBytes;
    // The graph's quantum, so that no more is written ahead than the cycle takes.
    if (buffer->requested != 0) {
        frames = std::min<std::size_t>(frames, buffer->requested);
    }
    const std::span target(static_cast<std::uint8_t*>(data.data), frames * frameBytes);
    std::size_t copied = 0;
    {
        const std::scoped_lock lock(promptMutex_);
        const std::span rest = std::span(prompt_).subspan(played_);
        copied = std::min(target.size(), rest.size());
        std::copy_n(rest.begin(), copied, target.begin());
        played_ += copied;
    }
    std::fill(target.begin() + static_cast<std::ptrdiff_t>(copied), target.end(), 0);
    data.chunk->offset = 0;
    data.chunk->stride = static_cast<std::int32_t>(frameBytes);
    data.chunk->size = static_cast<std::uint32_t>(target.size());
    pw_stream_queue_buffer(stream_, buffer);
}
