// Start-up to the first painted frame and peak resident memory (VmHWM) 500 ms after it, for
// the program and the bare window on the X server named by DISPLAY (StartedOnX).
//
//   quorvik_bench_startup_x11 RUNS PROGRAM BARE_PROGRAM
//
// Prints two rows of the benchmark table on standard output, every start on standard error.

#include "Processes.h"
#include "StartedOnX.h"
#include "StartupComparison.h"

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
        if (args.size() != 4) {
            std::fprintf(stderr, "usage: %s RUNS PROGRAM BARE_PROGRAM\n", args[0]);
            return 2;
        }
        const XDisplay display;
        compareStartups("Xvfb", "first painted frame", std::stoi(args[1]), args[2], args[3],
                        [&display](const std::string& program) {
                            const StartedOnX started(display, program);
                            std::this_thread::sleep_for(memorySettle);
                            return StartSample{
                                started.startupMs(),
                                static_cast<double>(processes::peakResidentKiB(started.pid())) /
                                    1024.0};
                        });
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", args[0], error.what());
        return 1;
    }
}
