// Prompts on a stream of the PipeWire server, through libpipewire.
//
// open() connects to the server of this session and makes a playback stream of the usual format,
// kept for the output's life; a prompt of another format replaces it with one of its own, which
// the server converts for its sink. libpipewire's loop runs on a thread of its own, and each graph
// cycle its process callback copies the next part of the current prompt (the output's own copy)
// into the stream's buffer, or silence once the prompt has ended. play() and stop() only swap what
// the callback reads, under a lock that the callback holds for one copy. rest() makes the stream
// inactive, so that the graph stops pulling from it and the sink may suspend; play() activates it
// again.
#pragma once

#include "PriorityInheritingMutex.h"
#include "SoundOutput.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct pw_context;
struct pw_core;
struct pw_stream;
struct pw_thread_loop;

class PipeWireOutput : public SoundOutput {
public:
    // An output on the server of this session; nullptr when none answers.
    [[nodiscard]] static std::unique_ptr<SoundOutput> open();

    PipeWireOutput(const PipeWireOutput&) = delete;
    PipeWireOutput& operator=(const PipeWireOutput&) = delete;
    PipeWireOutput(PipeWireOutput&&) = delete;
    PipeWireOutput& operator=(PipeWireOutput&&) = delete;
    ~PipeWireOutput() override;

    void play(SoundFormat format, std::span<const std::uint8_t> samples) override;
    void stop() override;
    [[nodiscard]] std::size_t queuedBytes() override;
    [[nodiscard]] bool isLost() override;
    void rest() override;

private:
    PipeWireOutput() = default;

    // Connects and makes the stream, waiting a bounded time for the server; false when it does
    // not answer or refuses the stream.
    [[nodiscard]] bool connect();
    // With the loop locked: makes the stream for `format`, ending the one before.
    [[nodiscard]] bool makeStream(SoundFormat format);
    // Waits, with the loop locked, until `done` holds or the time is up; whether it holds.
    template <typename Done> [[nodiscard]] bool waitFor(Done done, int timeoutMs);
    void setActive(bool active);
    // The next cycle's samples, on libpipewire's thread.
    void fill();

    // libpipewire's callbacks and their hooks, which only the source file knows.
    struct Listeners;

    pw_thread_loop* loop_ = nullptr;
    pw_context* context_ = nullptr;
    pw_core* core_ = nullptr;
    pw_stream* stream_ = nullptr;
    std::unique_ptr<Listeners> listeners_;

    // Written on libpipewire's thread with the loop locked, read there or with the loop locked.
    int syncSeq_ = 0;
    int doneSeq_ = -1;
    bool streaming_ = false;
    // Set on libpipewire's thread once the connection or the stream failed; never cleared.
    std::atomic<bool> lost_ = false;

    // The sound thread's own; format_ is set before the stream whose process callback reads it
    // is connected.
    bool active_ = true;
    SoundFormat format_;

    // Shared by the sound thread and the process callback, which holds the lock for one copy.
    PriorityInheritingMutex promptMutex_;
    std::vector<std::uint8_t> prompt_;
    std::size_t played_ = 0;
};
