// Start-up to the window mapped and to the first painted frame, and peak resident memory (VmHWM)
// 500 ms after it, for the program and the bare window on the X server named by DISPLAY
// (StartedOnX), beside the sound that SOUND names (SoundSetting: pulseaudio or none).
//
//   quorvik_bench_startup_x11 RUNS PROGRAM BARE_PROGRAM SOUND
//
// Prints three rows of the benchmark table on standard output, every start on standard error.

#include "Processes.h"
#include "SoundSetting.h"
#include "StartedOnX.h"
#include "StartupComparison.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <exception>
#include <span>
#include <thread>

namespace {
using namespace std::chrono_literals;
// After the first frame, before the peak memory is read.
constexpr auto memorySettle = 500ms;
} // namespace

int main(int argc, char* argv[])
{
    const std::span<char*> args(argv, static_cast<std::size_t>(argc));
    try {
        if (args.size() != 5) {
            std::fprintf(stderr, "usage: %s RUNS PROGRAM BARE_PROGRAM pulseaudio|none\n", args[0]);
            return 2;
        }
        const QCoreApplication app(argc, argv);
        const SoundSetting sound(args[4]);
        const XDisplay display;
        compareStartups(sound.desktop("Xvfb"), std::stoi(args[1]), args[2], args[3], sound.goal(),
                        [&display](const std::string& program) {
                            const StartedOnX started(display, program);
                            std::this_thread::sleep_for(memorySettle);
                            return StartSample{
                                started.mappedMs(), started.startupMs(),
                                static_cast<double>(processes::peakResidentKiB(started.pid())) /
                                    1024.0};
                        });
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", args[0], error.what());
        return 1;
    }
}
