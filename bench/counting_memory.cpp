// Peak resident memory (VmHWM) of the program until its window is mapped and through a minute of
// counting with prompts, against the bare window given the same minute, on the X server named by
// DISPLAY: each gets the keyboard focus (xdotool windowfocus, as a window manager gives it), Tab
// Tab, which reaches the program's capture box, then a keypad stroke every 200 ms for 60 s,
// digits 1 to 9 in turn. Each stroke of the program counts, flashes and plays its prompt.
//
//   quorvik_bench_counting_memory PROGRAM BARE_PROGRAM
//
// Prints one row of the benchmark table on standard output, the figures on standard error.

#include "Processes.h"
#include "StartedOnX.h"
#include "Table.h"

#include <cstdio>
#include <exception>
#include <span>
#include <thread>

namespace {
using namespace std::chrono_literals;
constexpr int strokes = 300;
constexpr int strokeGapMs = 200;
constexpr double memoryGoal = 1.10;

double peakAfterCountingMiB(const XDisplay& display, const std::string& program)
{
    const StartedOnX started(display, program);
    processes::runToEnd({"xdotool", "windowfocus", "--sync", std::to_string(started.window())});
    std::vector<std::string> keys{"xdotool", "key", "--delay", std::to_string(strokeGapMs),
                                  "Tab",     "Tab"};
    for (int stroke = 0; stroke < strokes; ++stroke) {
        keys.push_back("KP_" + std::to_string(stroke % 9 + 1));
    }
    processes::runToEnd(keys);
    // The last flash and prompt end.
    std::this_thread::sleep_for(2s);
    const double peak = static_cast<double>(processes::peakResidentKiB(started.pid())) / 1024.0;
    std::fprintf(stderr,
                 "counting memory %s: first frame %.1f ms, VmHWM after %d strokes %.2f MiB, "
                 "VmRSS %.2f MiB\n",
                 program.c_str(), started.startupMs(), strokes, peak,
                 static_cast<double>(processes::residentKiB(started.pid())) / 1024.0);
    return peak;
}
} // namespace

int main(int argc, char* argv[])
{
    const std::span<char*> args(argv, static_cast<std::size_t>(argc));
    try {
        if (args.size() != 3) {
            std::fprintf(stderr, "usage: %s PROGRAM BARE_PROGRAM\n", args[0]);
            return 2;
        }
        const XDisplay display;
        const double program = peakAfterCountingMiB(display, args[1]);
        const double bare = peakAfterCountingMiB(display, args[2]);
        using table::fixed;
        table::row("2. Xvfb: peak resident memory until mapped and through a minute of counting "
                   "with prompts (VmHWM, quorvik / bare window)",
                   fixed(program, 1) + " MiB / " + fixed(bare, 1) +
                       " MiB = " + fixed(program / bare, 2),
                   "<= " + fixed(memoryGoal, 2), program / bare <= memoryGoal);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", args[0], error.what());
        return 1;
    }
}
