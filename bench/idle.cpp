// CPU time and wake-ups of every thread of the program over quiet spans of 10 s, on the X server
// named by DISPLAY: after start-up; after strokes of every keypad digit (sent with xdotool), which
// sound their prompts; and after the focus has gone back from the capture box to the page's tab.
//
//   quorvik_bench_idle PROGRAM
//
// Prints rows of the benchmark table on standard output, every thread's use on standard error.

#include "Processes.h"
#include "StartedOnX.h"
#include "Table.h"
#include "ThreadUse.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <span>
#include <thread>

#include <unistd.h>

namespace {
using namespace std::chrono_literals;
constexpr auto idleSpan = 10s;
constexpr double idleCpuGoalPercent = 0.1;

// The use of one quiet span, per kind of thread.
struct SpanUse {
    ThreadUse gui;
    ThreadUse audio;
    ThreadUse other;
    [[nodiscard]] long long allNs() const { return gui.cpuNs + audio.cpuNs + other.cpuNs; }
    [[nodiscard]] long long allTicks() const { return gui.ticks + audio.ticks + other.ticks; }
};

SpanUse quietSpan(pid_t pid, const char* label)
{
    const auto before = threadUse(pid);
    std::this_thread::sleep_for(idleSpan);
    const auto after = threadUse(pid);
    SpanUse span;
    bool audioThread = false;
    for (const auto& [tid, use] : after) {
        const auto earlier = before.find(tid);
        const ThreadUse start = earlier == before.end() ? ThreadUse{} : earlier->second;
        ThreadUse* kind = &span.other;
        if (tid == pid) {
            kind = &span.gui;
        } else if (use.name.starts_with("SDLAudio")) {
            kind = &span.audio;
            audioThread = true;
        }
        kind->ticks += use.ticks - start.ticks;
        kind->cpuNs += use.cpuNs - start.cpuNs;
        kind->wakeUps += use.wakeUps - start.wakeUps;
        std::fprintf(stderr, "idle %s: thread %d %-16s wake-ups %lld, CPU %.3f ms (%lld ticks)\n",
                     label, tid, use.name.c_str(), use.wakeUps - start.wakeUps,
                     static_cast<double>(use.cpuNs - start.cpuNs) / 1e6, use.ticks - start.ticks);
    }
    for (const auto& [tid, use] : before) {
        if (!after.contains(tid)) {
            std::fprintf(stderr, "idle %s: thread %d %s ended during the span\n", label, tid,
                         use.name.c_str());
        }
    }
    if (!audioThread) {
        span.audio.name = "none";
    }
    return span;
}

void idleRows(const std::string& label, const SpanUse& span)
{
    using table::fixed;
    const double seconds = std::chrono::duration<double>(idleSpan).count();
    const double percent = static_cast<double>(span.allNs()) / 1e9 / seconds * 100.0;
    const std::string audio =
        span.audio.name == "none" ? std::string("none") : std::to_string(span.audio.wakeUps);
    table::row("6" + label + ": wake-ups in 10 s",
               "GUI thread " + std::to_string(span.gui.wakeUps) + ", SDL audio thread " + audio +
                   ", other threads " + std::to_string(span.other.wakeUps),
               "GUI thread: 0", span.gui.wakeUps == 0);
    table::row(
        "6" + label + ": CPU time in 10 s, all threads",
        fixed(percent, 3) + " % of a core (" + fixed(static_cast<double>(span.allNs()) / 1e6, 1) +
            " ms: GUI " + fixed(static_cast<double>(span.gui.cpuNs) / 1e6, 1) + ", SDL audio " +
            fixed(static_cast<double>(span.audio.cpuNs) / 1e6, 1) + "; utime+stime " +
            std::to_string(span.allTicks()) + " ticks of " +
            std::to_string(sysconf(_SC_CLK_TCK) > 0 ? 1000 / sysconf(_SC_CLK_TCK) : 0) + " ms)",
        "< " + fixed(idleCpuGoalPercent, 1) + " %", percent < idleCpuGoalPercent);
}

void idle(const std::string& program)
{
    using processes::runToEnd;
    const XDisplay display;
    const StartedOnX started(display, program);
    const std::string window = std::to_string(started.window());
    // What a window manager does for a new window: it gets the keyboard focus.
    runToEnd({"xdotool", "windowfocus", "--sync", window});
    std::this_thread::sleep_for(1s);
    idleRows("a. Idle after start-up, no stroke", quietSpan(started.pid(), "a"));

    // Tab Tab reaches the capture box from the page's tab; then one stroke of each digit.
    runToEnd({"xdotool", "key", "--delay", "20", "Tab", "Tab", "KP_1", "KP_2", "KP_3", "KP_4",
              "KP_5", "KP_6", "KP_7", "KP_8", "KP_9"});
    // The flashes end after 200 ms, the last prompt well within two seconds.
    std::this_thread::sleep_for(2s);
    // The player closes the device when prompts have been quiet a while: then no SDL audio
    // thread is left by the end of the span.
    idleRows("b. Idle after strokes", quietSpan(started.pid(), "b"));

    // Back to the page's tab, where no text cursor blinks.
    runToEnd({"xdotool", "key", "--delay", "20", "shift+Tab", "shift+Tab"});
    std::this_thread::sleep_for(1s);
    idleRows("c. Idle after strokes, focus back on the page's tab", quietSpan(started.pid(), "c"));
}
} // namespace

int main(int argc, char* argv[])
{
    const std::span<char*> args(argv, static_cast<std::size_t>(argc));
    try {
        if (args.size() != 2) {
            std::fprintf(stderr, "usage: %s PROGRAM\n", args[0]);
            return 2;
        }
        idle(args[1]);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", args[0], error.what());
        return 1;
    }
}
