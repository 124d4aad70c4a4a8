#include "PulseOutput.h"

#include <pulse/channelmap.h>
#include <pulse/context.h>
#include <pulse/def.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>
#include <pulse/rtclock.h>
#include <pulse/sample.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <limits>

namespace {

pa_sample_spec sampleSpecOf(SoundFormat format)
{
    return {PA_SAMPLE_S16NE, static_cast<std::uint32_t>(format.rate),
            static_cast<std::uint8_t>(format.channels)};
}

pa_usec_t fromNow(std::chrono::milliseconds time)
{
    return pa_rtclock_now() + static_cast<pa_usec_t>(time.count()) * PA_USEC_PER_MSEC;
}

// The loop's lock for one scope: the loop thread runs no callback while it is held.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop)
        : loop_(loop)
    {
        pa_threaded_mainloop_lock(loop_);
    }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;
    LoopLock(LoopLock&&) = delete;
    LoopLock& operator=(LoopLock&&) = delete;
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }

private:
    pa_threaded_mainloop* loop_;
};

// Requests whose answer nothing waits for.
void letRun(pa_operation* operation)
{
    if (operation != nullptr) {
        pa_operation_unref(operation);
    }
}

// Something the caller waits for on the loop: a deadline passed, an answer come.
struct Event {
    pa_threaded_mainloop* loop = nullptr;
    bool happened = false;
};

void markHappened(void* event)
{
    auto* happened = static_cast<Event*>(event);
    happened->happened = true;
    pa_threaded_mainloop_signal(happened->loop, 0);
}

void onDeadline(pa_mainloop_api* /*api*/, pa_time_event* /*event*/, const timeval* /*time*/,
                void* deadline)
{
    markHappened(deadline);
}

void onAnswer(pa_stream* /*stream*/, int /*success*/, void* answer)
{
    markHappened(answer);
}

} // namespace

std::unique_ptr<SoundOutput> PulseOutput::open()
{
    std::unique_ptr<PulseOutput> output(new PulseOutput);
    if (!output->connect()) {
        return nullptr;
    }
    return output;
}

PulseOutput::PulseOutput()
    : loop_(pa_threaded_mainloop_new())
{
}

PulseOutput::~PulseOutput()
{
    if (loop_ == nullptr) {
        return;
    }
    {
        const LoopLock lock(loop_);
        endStream();
        if (context_ != nullptr) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
}

bool PulseOutput::connect()
{
    if (loop_ == nullptr) {
        return false;
    }
    pa_threaded_mainloop_set_name(loop_, "quorvik-pulse");
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Quorvik");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "io.github.quorvik.Quorvik");
    context_ =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Quorvik", properties);
    pa_proplist_free(properties);
    if (context_ == nullptr || pa_threaded_mainloop_start(loop_) < 0) {
        return false;
    }
    const pa_usec_t deadline = fromNow(openTime);
    const LoopLock lock(loop_);
    pa_context_set_state_callback(context_, &PulseOutput::onContextState, this);
    // A desktop without a server has chosen not to run one: starting one here would only add a
    // server that the desktop does not know.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return false;
    }
    waitUntil(
        [this] {
            const pa_context_state_t state = pa_context_get_state(context_);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        },
        deadline);
    return pa_context_get_state(context_) == PA_CONTEXT_READY && makeStream(usualFormat, deadline);
}

bool PulseOutput::makeStream(SoundFormat format, std::uint64_t deadline)
{
    endStream();
    const pa_sample_spec sampleSpec = sampleSpecOf(format);
    pa_channel_map channels{};
    pa_channel_map_init_extend(&channels, sampleSpec.channels, PA_CHANNEL_MAP_WAVEEX);
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, "Voice prompts");
    stream_ =
        pa_stream_new_with_proplist(context_, "Voice prompts", &sampleSpec, &channels, properties);
    pa_proplist_free(properties);
    if (stream_ == nullptr) {
        return false;
    }
    format_ = format;
    heldBytes_ = pa_usec_to_bytes(std::chrono::microseconds(heldTime).count(), &sampleSpec);
    corked_ = true;
    pa_stream_set_state_callback(stream_, &PulseOutput::onStreamState, this);
    pa_stream_set_write_callback(stream_, &PulseOutput::onWritable, this);
    const pa_buffer_attr attributes{
        .maxlength = std::numeric_limits<std::uint32_t>::max(),
        .tlength = static_cast<std::uint32_t>(heldBytes_),
        .prebuf = static_cast<std::uint32_t>(pa_frame_size(&sampleSpec)),
        .minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(requestTime.count(), &sampleSpec)),
        .fragsize = std::numeric_limits<std::uint32_t>::max(),
    };
    // Playback starts with the first frame written, and stops when the prompt has been played: a
    // stream that ran on without data would have the server read ahead of it, so that the next
    // prompt would be written into the past and lose its start, and it would keep asking for
    // data. Early requests: the sink's latency is the request size, not the large buffer, so that
    // a new prompt does not wait behind what the sink took of the one before. No timing updates
    // of the library's own: they would wake the program and the server while prompts are quiet.
    const auto flags =
        static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_EARLY_REQUESTS);
    if (pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) != 0) {
        return false;
    }
    waitUntil(
        [this] {
            const pa_stream_state_t state = pa_stream_get_state(stream_);
            return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
        },
        deadline);
    return isReady();
}

void PulseOutput::endStream()
{
    if (stream_ == nullptr) {
        return;
    }
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
    stream_ = nullptr;
}

bool PulseOutput::waitUntil(const std::function<bool()>& done, std::uint64_t deadline)
{
    Event passed{loop_};
    pa_time_event* timer = pa_context_rttime_new(context_, deadline, &onDeadline, &passed);
    while (!done() && !passed.happened) {
        pa_threaded_mainloop_wait(loop_);
    }
    if (timer != nullptr) {
        pa_threaded_mainloop_get_api(loop_)->time_free(timer);
    }
    return done();
}

bool PulseOutput::isReady() const
{
    return context_ != nullptr && stream_ != nullptr &&
           pa_context_get_state(context_) == PA_CONTEXT_READY &&
           pa_stream_get_state(stream_) == PA_STREAM_READY;
}

void PulseOutput::play(SoundFormat format, std::span<const std::uint8_t> samples)
{
    const LoopLock lock(loop_);
    if (!isReady() || (format != format_ && !makeStream(format, fromNow(openTime)))) {
        return;
    }
    samples_.assign(samples.begin(), samples.end());
    written_ = 0;
    // The flush empties the server's buffer, so the prompt's first part fits there whatever the
    // server last asked for; the rest follows as it asks. The server takes the requests in this
    // order: nothing of the prompt before goes between the cut and the new prompt.
    letRun(pa_stream_flush(stream_, nullptr, nullptr));
    write(heldBytes_);
    if (corked_) {
        letRun(pa_stream_cork(stream_, 0, nullptr, nullptr));
        corked_ = false;
    }
}

void PulseOutput::stop()
{
    const LoopLock lock(loop_);
    samples_.clear();
    written_ = 0;
    if (isReady()) {
        letRun(pa_stream_flush(stream_, nullptr, nullptr));
    }
}

std::size_t PulseOutput::queuedBytes()
{
    const LoopLock lock(loop_);
    if (!isReady()) {
        return 0;
    }
    Event answer{loop_};
    pa_operation* update = pa_stream_update_timing_info(stream_, &onAnswer, &answer);
    if (update == nullptr) {
        return lastQueued_;
    }
    const bool answered = waitUntil([&answer] { return answer.happened; }, fromNow(timingTime));
    if (!answered) {
        pa_operation_cancel(update);
    }
    pa_operation_unref(update);
    const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
    if (!answered || timing == nullptr || timing->write_index_corrupt != 0 ||
        timing->read_index_corrupt != 0) {
        return lastQueued_;
    }
    // What the sink has taken from the stream's buffer has been played, or is about to be.
    const std::int64_t onServer = timing->write_index - timing->read_index;
    lastQueued_ =
        static_cast<std::size_t>(std::max<std::int64_t>(onServer, 0)) + samples_.size() - written_;
    return lastQueued_;
}

bool PulseOutput::isLost()
{
    const LoopLock lock(loop_);
    return !isReady();
}

void PulseOutput::rest()
{
    const LoopLock lock(loop_);
    samples_ = {};
    written_ = 0;
    if (isReady() && !corked_) {
        letRun(pa_stream_cork(stream_, 1, nullptr, nullptr));
        corked_ = true;
    }
}

void PulseOutput::write(std::size_t bytes)
{
    const std::size_t count = std::min(bytes, samples_.size() - written_);
    if (count == 0) {
        return;
    }
    const std::span<const std::uint8_t> part = std::span(samples_).subspan(written_, count);
    if (pa_stream_write(stream_, part.data(), part.size(), nullptr, 0, PA_SEEK_RELATIVE) != 0) {
        return;
    }
    written_ += count;
    // The end of a prompt is played only when it is drained: PipeWire's pulse server takes whole
    // periods, and holds back the last part of one until more comes or the stream drains.
    if (written_ == samples_.size()) {
        letRun(pa_stream_drain(stream_, nullptr, nullptr));
    }
}

void PulseOutput::onContextState(pa_context* /*context*/, void* self)
{
    pa_threaded_mainloop_signal(static_cast<PulseOutput*>(self)->loop_, 0);
}

void PulseOutput::onStreamState(pa_stream* /*stream*/, void* self)
{
    pa_threaded_mainloop_signal(static_cast<PulseOutput*>(self)->loop_, 0);
}

void PulseOutput::onWritable(pa_stream* /*stream*/, std::size_t bytes, void* self)
{
    static_cast<PulseOutput*>(self)->write(bytes);
}
