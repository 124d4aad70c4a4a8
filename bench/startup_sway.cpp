// Start-up to the window mapped and peak resident memory (VmHWM) 500 ms after it, for the
// program and the bare window as native Wayland clients of the sway compositor that SWAYSOCK and
// WAYLAND_DISPLAY name (bench/in-sway starts one). Mapped is sway's "new" window event: the
// client's first frame has been committed.
//
//   quorvik_bench_startup_sway RUNS PROGRAM BARE_PROGRAM
//
// Prints two rows of the benchmark table on standard output, every start on standard error.

#include "Processes.h"
#include "StartupComparison.h"
#include "SwayWindows.h"
#include "Table.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <span>
#include <thread>

namespace {
using namespace std::chrono_literals;
constexpr auto memorySettle = 500ms;
constexpr auto mapTimeout = 30s;
constexpr auto closeTimeout = 10s;
constexpr double swayGoal = 1.15;

StartSample startOnce(SwayWindows& windows, const std::string& program)
{
    const auto start = table::Clock::now();
    const pid_t pid = processes::spawn({program});
    try {
        if (!windows.waitFor("new", pid, mapTimeout)) {
            processes::fail(program + " mapped no window in time");
        }
        const double startupMs = table::millisecondsBetween(start, table::Clock::now());
        std::this_thread::sleep_for(memorySettle);
        const double peakMiB = static_cast<double>(processes::peakResidentKiB(pid)) / 1024.0;
        processes::end(pid);
        // The next start begins on an empty desktop.
        if (!windows.waitFor("close", pid, closeTimeout)) {
            processes::fail(program + "'s window did not close");
        }
        return {startupMs, std::nullopt, peakMiB};
    } catch (...) {
        processes::end(pid);
        throw;
    }
}
} // namespace

int main(int argc, char* argv[])
{
    const std::span<char*> args(argv, static_cast<std::size_t>(argc));
    try {
        if (args.size() != 4) {
            std::fprintf(stderr, "usage: %s RUNS PROGRAM BARE_PROGRAM\n", args[0]);
            return 2;
        }
        SwayWindows windows;
        compareStartups(
            "sway", std::stoi(args[1]), args[2], args[3], swayGoal,
            [&windows](const std::string& program) { return startOnce(windows, program); });
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", args[0], error.what());
        return 1;
    }
}
