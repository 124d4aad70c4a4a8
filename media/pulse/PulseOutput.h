// Prompts on a stream of the Pulse server (PulseAudio itself, or PipeWire's pulse server), through
// libpulse's asynchronous interface on a loop thread of libpulse's own.
//
// open() connects and makes a playback stream of the usual format, corked, which lives as long as
// the output; a prompt of another format replaces it with one of its own, which the server
// converts for its sink. The server holds the prompt, not the program: up to heldTime of it sit
// in the stream's buffer at once, so that the scheduling of the program's threads cannot break it,
// and the loop thread tops the buffer up from the output's copy as the sink asks for more. play()
// drops what the server still holds, writes the new prompt from its start and uncorks the stream;
// rest() corks it, so that the sink may suspend and nothing wakes until the next play(). A prompt
// never starts late: it plays from its first frame written, the stream stops at its last frame, so
// that the server never runs ahead of the next prompt, and the sink is asked for no more latency
// than one small request, which is also the period that PipeWire's pulse server runs the stream at.
//
// Every call takes the loop's lock, under which the loop thread runs its callbacks, and waits on
// the server for a bounded time only: a server that does not answer costs the calling thread at
// most openTime or timingTime.
#pragma once

#include "SoundOutput.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

class PulseOutput : public SoundOutput {
public:
    // The stream's buffer on the server: a spoken prompt whole, the start of a longer one.
    static constexpr std::chrono::seconds heldTime{2};
    // The time of the server's requests, and the sink latency asked for: 256 frames at 48 kHz.
    static constexpr std::chrono::microseconds requestTime{5333};
    // The longest waits on the server: to connect and make the stream, and for its timing.
    static constexpr std::chrono::milliseconds openTime{2000};
    static constexpr std::chrono::milliseconds timingTime{250};

    // An output on the server of this session; nullptr when none answers within openTime. A
    // server is never started for it.
    [[nodiscard]] static std::unique_ptr<SoundOutput> open();

    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;
    PulseOutput(PulseOutput&&) = delete;
    PulseOutput& operator=(PulseOutput&&) = delete;
    ~PulseOutput() override;

    void play(SoundFormat format, std::span<const std::uint8_t> samples) override;
    void stop() override;
    [[nodiscard]] std::size_t queuedBytes() override;
    [[nodiscard]] bool isLost() override;
    void rest() override;

private:
    PulseOutput();

    [[nodiscard]] bool connect();
    // Makes the stream for `format`, ending the one before, and waits until the deadline for it.
    [[nodiscard]] bool makeStream(SoundFormat format, std::uint64_t deadline);
    void endStream();
    // With the loop locked: waits until done() or the deadline, in microseconds on libpulse's
    // monotonic clock.
    bool waitUntil(const std::function<bool()>& done, std::uint64_t deadline);
    [[nodiscard]] bool isReady() const;
    // Writes up to `bytes` more of the prompt.
    void write(std::size_t bytes);

    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWritable(pa_stream* stream, std::size_t bytes, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    SoundFormat format_;
    std::size_t heldBytes_ = 0;
    // The prompt, and how much of it the server has been given.
    std::vector<std::uint8_t> samples_;
    std::size_t written_ = 0;
    bool corked_ = true;
    // The last answer of queuedBytes(), for a timing update that does not come back in time.
    std::size_t lastQueued_ = 0;
};
