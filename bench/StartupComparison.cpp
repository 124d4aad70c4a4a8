/*
 * Starts both programs in turn through the caller's startOnce, logs each sample on standard error
 * and keeps the counted ones per program. The medians then give one ratio for time and one for
 * memory, and each becomes a table row with its goal. How a start is made and measured is left to
 * startOnce.
 */
#include "StartupComparison.h"

#include "Table.h"

#include <cstdio>
#include <map>
#include <vector>

namespace {
constexpr double startupGoal = 1.10;
constexpr double memoryGoal = 1.10;
} // namespace

void compareStartups(const std::string& desktop, const std::string& startedUntil, int runs,
                     const std::string& program, const std::string& bare,
                     const StartOnce& startOnce)
{
    std::map<std::string, std::vector<double>> startMs;
    std::map<std::string, std::vector<double>> peakMiB;
    // Run -1 is the warm-up: with runs = 3 the loop takes -1, 0, 1, 2 and stores the last three.
    // At least one counted run is needed, since median() reads an element of its list.
    for (int run = -1; run < runs; ++run) {
        for (const std::string& measured : {program, bare}) {
            const StartSample sample = startOnce(measured);
            std::fprintf(stderr, "startup %s run %d %s: %s %.1f ms, VmHWM %.2f MiB%s\n",
                         desktop.c_str(), run, measured.c_str(), startedUntil.c_str(),
                         sample.startupMs, sample.peakMiB,
                         run < 0 ? " (warm-up, not counted)" : "");
            if (run >= 0) {
                startMs[measured].push_back(sample.startupMs);
                peakMiB[measured].push_back(sample.peakMiB);
            }
        }
    }
    using table::fixed;
    using table::median;
    // The goal is checked on the unrounded ratio: 110.4 ms against 100 ms is 1.104, which prints
    // as 1.10 but does not meet 1.10.
    const double startRatio = median(startMs[program]) / median(startMs[bare]);
    table::row("1. " + desktop + ": start-up to " + startedUntil + " (median of " +
                   std::to_string(runs) + ", quorvik / bare window)",
               fixed(median(startMs[program]), 1) + " ms / " + fixed(median(startMs[bare]), 1) +
                   " ms = " + fixed(startRatio, 2),
               "<= " + fixed(startupGoal, 2), startRatio <= startupGoal);
    const double memoryRatio = median(peakMiB[program]) / median(peakMiB[bare]);
    table::row("2. " + desktop +
                   ": peak resident memory after start-up (VmHWM, median, quorvik / bare window)",
               fixed(median(peakMiB[program]), 1) + " MiB / " + fixed(median(peakMiB[bare]), 1) +
                   " MiB = " + fixed(memoryRatio, 2),
               "<= " + fixed(memoryGoal, 2), memoryRatio <= memoryGoal);
}
