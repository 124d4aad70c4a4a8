// Peak resident memory (VmHWM) of the program until its window is mapped and through a minute of
// counting with prompts, against the bare window given the same minute, on the X server named by
// DISPLAY: each gets the keyboard focus (xdotool windowfocus, as a window manager gives it), Tab
// Tab, which reaches the program's capture box, then a keypad stroke every 200 ms for 60 s,
// digits 1 to 9 in turn. Each stroke of the program counts, flashes and plays its prompt, beside
// the sound that SOUND names (SoundSetting: pulseaudio or none).
//
// The program's first stroke, 300 ms after its first frame, and a stroke after the minute are
// timed from the end of `xdotool key KP_5` to tile 5 showing lime on the screen: whatever the
// start-up leaves for later would show in the first.
//
//   quorvik_bench_counting_memory PROGRAM BARE_PROGRAM SOUND
//
// Prints one row of the benchmark table on standard output, the figures on standard error.

#include "Processes.h"
#include "SoundSetting.h"
#include "StartedOnX.h"
#include "Table.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <span>
#include <thread>

namespace {
using namespace std::chrono_literals;
constexpr int strokes = 300;
constexpr int strokeGapMs = 200;
constexpr double firstFlashGoalMs = 15.0;
constexpr auto firstStrokeAfter = 300ms;
constexpr auto flashTimeout = 5s;
constexpr auto pollPeriod = 200us;
// A point of tile 5's panel, in window coordinates, away from its controls.
constexpr Point tile5Panel{336, 223};
constexpr std::uint32_t lime = 0x00ff00;
// The server's 32-bit pixels of depth 24 have a byte beyond red, green and blue.
constexpr std::uint32_t rgb = 0xffffff;

// A stroke of KP_5 through xdotool, timed to tile 5 lime on the screen from xdotool's start
// (which includes starting xdotool and its connection to the server) and from its end (by which
// it has sent the key): key to flash lies between the two.
struct Flash {
    double fromStartMs = 0;
    double fromEndMs = 0;
};

Flash strokeToFlash(const XDisplay& display, Point windowCorner)
{
    const Point at = tile5Panel.from(windowCorner);
    const auto start = table::Clock::now();
    processes::runToEnd({"xdotool", "key", "KP_5"});
    const auto sent = table::Clock::now();
    while ((display.pixelAt(at) & rgb) != lime) {
        if (table::Clock::now() - start > flashTimeout) {
            processes::fail("tile 5 did not flash");
        }
        std::this_thread::sleep_for(pollPeriod);
    }
    const auto lit = table::Clock::now();
    return {table::millisecondsBetween(start, lit), table::millisecondsBetween(sent, lit)};
}

struct Counted {
    double peakMiB = 0;
    Flash first;
    Flash later;
};

Counted countForAMinute(const XDisplay& display, const std::string& program, bool timeFlashes)
{
    const StartedOnX started(display, program);
    Counted counted;
    processes::runToEnd({"xdotool", "windowfocus", "--sync", std::to_string(started.window())});
    processes::runToEnd({"xdotool", "key", "Tab", "Tab"});
    if (timeFlashes) {
        std::this_thread::sleep_until(started.firstFrame() + firstStrokeAfter);
        counted.first = strokeToFlash(display, started.corner());
    }
    std::vector<std::string> keys{"xdotool", "key", "--delay", std::to_string(strokeGapMs)};
    for (int stroke = 0; stroke < strokes; ++stroke) {
        keys.push_back("KP_" + std::to_string(stroke % 9 + 1));
    }
    processes::runToEnd(keys);
    // The last flash and prompt end.
    std::this_thread::sleep_for(2s);
    if (timeFlashes) {
        counted.later = strokeToFlash(display, started.corner());
        std::this_thread::sleep_for(1s);
    }
    const double peak = static_cast<double>(processes::peakResidentKiB(started.pid())) / 1024.0;
    counted.peakMiB = peak;
    std::fprintf(stderr,
                 "counting memory %s: first frame %.1f ms, VmHWM after %d strokes %.2f MiB, "
                 "VmRSS %.2f MiB\n",
                 program.c_str(), started.startupMs(), strokes, peak,
                 static_cast<double>(processes::residentKiB(started.pid())) / 1024.0);
    if (timeFlashes) {
        std::fprintf(stderr,
                     "counting memory %s: stroke to flash from xdotool's start / end: first "
                     "%.1f / %.1f ms, later %.1f / %.1f ms\n",
                     program.c_str(), counted.first.fromStartMs, counted.first.fromEndMs,
                     counted.later.fromStartMs, counted.later.fromEndMs);
    }
    return counted;
}
} // namespace

int main(int argc, char* argv[])
{
    const std::span<char*> args(argv, static_cast<std::size_t>(argc));
    try {
        if (args.size() != 4) {
            std::fprintf(stderr, "usage: %s PROGRAM BARE_PROGRAM pulseaudio|none\n", args[0]);
            return 2;
        }
        const QCoreApplication app(argc, argv);
        const SoundSetting sound(args[3]);
        const XDisplay display;
        const Counted counted = countForAMinute(display, args[1], true);
        const double program = counted.peakMiB;
        const double bare = countForAMinute(display, args[2], false).peakMiB;
        using table::fixed;
        table::row("2. " + sound.desktop("Xvfb") +
                       ": peak resident memory until mapped and through a minute of counting "
                       "with prompts (VmHWM, quorvik / bare window)",
                   fixed(program, 1) + " MiB / " + fixed(bare, 1) +
                       " MiB = " + fixed(program / bare, 2),
                   "<= " + fixed(sound.goal(), 2), program / bare <= sound.goal());
        const Flash& first = counted.first;
        const Flash& later = counted.later;
        table::row("3. " + sound.desktop("Xvfb") +
                       ": stroke to flash on the screen, from xdotool's start / end: first "
                       "stroke 300 ms after the first frame; a stroke after the minute",
                   "first " + fixed(first.fromStartMs, 1) + " / " + fixed(first.fromEndMs, 1) +
                       " ms; later " + fixed(later.fromStartMs, 1) + " / " +
                       fixed(later.fromEndMs, 1) + " ms",
                   "first <= " + fixed(firstFlashGoalMs, 0) + " ms",
                   first.fromEndMs <= firstFlashGoalMs);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", args[0], error.what());
        return 1;
    }
}
