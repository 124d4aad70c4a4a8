// The voice prompt player's sound thread: everything that may take time happens here, so that a
// stroke never waits for it. As soon as it starts, the thread loads the first of `moduleFiles`
// that serves the sound of this session (SoundBackend.h), opens the output device at once, so that
// the first prompt sounds as fast as the later ones, and then serves the requests of the GUI
// thread:
//
//   play(digit, file)  decodes the file, opens the output if it is closed, and plays the sound
//                      from its start, cutting off the one before; the output keeps its own copy,
//                      so that no decoded sound is held beyond the prompt that plays it;
//   stop()             cuts off what is sounding.
//
// Only the latest request counts: one that comes before the thread took the one before replaces
// it. An output that was lost (a sound server that went away) is closed and opened afresh at the
// next prompt. When prompts have been quiet for quietTime and nothing is left to sound, the
// output rests (its stream paused on the server, or SDL's device closed), so that the program and
// the sound server sleep; the thread then waits without waking until the next request.
//
// A file that the GUI thread found playable may still fail to decode here (it changed in
// between): failureOf() tells the GUI thread at the next stroke of that digit, while the file has
// the stamp it had when it failed.
#pragma once

#include "PromptFile.h"
#include "SoundBackend.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class SoundThread {
public:
    static constexpr std::chrono::seconds quietTime{5};

    explicit SoundThread(std::vector<std::filesystem::path> moduleFiles);
    SoundThread(const SoundThread&) = delete;
    SoundThread& operator=(const SoundThread&) = delete;
    SoundThread(SoundThread&&) = delete;
    SoundThread& operator=(SoundThread&&) = delete;
    // Closes the device, which stops the sound, and ends the thread.
    ~SoundThread();

    // The loaded module, waiting until it has been loaded; nullptr when it cannot be.
    [[nodiscard]] SoundBackend* backend();

    void play(int digit, std::string file, PromptFile::Stamp stamp);
    void stop();
    // The library's text for digit's file if its last decode failed while it had `stamp`.
    [[nodiscard]] std::optional<std::string> failureOf(int digit,
                                                       const PromptFile::Stamp& stamp) const;

private:
    struct Request {
        // 0 for stop().
        int digit = 0;
        std::string file;
        PromptFile::Stamp stamp;
    };
    struct Failure {
        PromptFile::Stamp stamp;
        std::string error;
    };
    using Clock = std::chrono::steady_clock;

    void run();
    void load();
    [[nodiscard]] bool stopping() const;
    // The next request, waiting for it until the output has been quiet for quietTime; empty at a
    // timeout and once the thread is to end.
    [[nodiscard]] std::optional<Request> next();
    void serve(const Request& request);
    // Once the output has been quiet for quietTime: closes it when it was lost, and lets it rest
    // when nothing is left to sound.
    void watch();
    [[nodiscard]] bool ensureOpen();
    void close();
    void post(Request request);

    std::vector<std::filesystem::path> moduleFiles_;

    mutable std::mutex mutex_;
    // A plain condition variable and flag, not std::jthread's stop token: a wait that a stop
    // token interrupts leaves through a semaphore, whose wake-up MinGW's libstdc++ 12 (without a
    // futex) can lose; the thread then waited for ever, and the program hung as it closed.
    std::condition_variable changed_;
    bool stopping_ = false;
    bool moduleTried_ = false;
    std::unique_ptr<SoundBackend> backend_;
    std::optional<Request> request_;
    std::array<std::optional<Failure>, 9> failures_;

    // The thread's own, never touched by the GUI thread.
    bool open_ = false;
    bool resting_ = false;
    Clock::time_point lastActive_;

    // Last, so that it starts when everything above exists.
    std::thread thread_;
};
