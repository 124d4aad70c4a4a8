/*
 * Runs the start callback for both programs in turn, logs each sample on standard error and
 * collects the counted ones per program path. The medians of those lists then become ratio rows.
 * The path is the key of all three maps, so the program and the bare window need different paths.
 */
#include "StartupComparison.h"

#include "Table.h"

#include <cstdio>
#include <map>
#include <vector>

namespace {
// The medians of the program's and the bare window's figures, as a row of the table.
void ratioRow(const std::string& benchmark, const std::vector<double>& program,
              const std::vector<double>& bare, const std::string& unit, double goal)
{
    using table::fixed;
    using table::median;
    // The unrounded ratio is judged: 115.4 ms against 100.0 ms prints 1.15 but does not meet a
    // goal of 1.15.
    const double ratio = median(program) / median(bare);
    table::row(benchmark,
               fixed(median(program), 1) + " " + unit + " / " + fixed(median(bare), 1) + " " +
                   unit + " = " + fixed(ratio, 2),
               "<= " + fixed(goal, 2), ratio <= goal);
}
} // namespace

void compareStartups(const std::string& desktop, int runs, const std::string& program,
                     const std::string& bare, double goal, const StartOnce& startOnce)
{
    std::map<std::string, std::vector<double>> mappedMs;
    std::map<std::string, std::vector<double>> firstFrameMs;
    std::map<std::string, std::vector<double>> peakMiB;
    // Run -1 is the warm-up: with runs = 2 the loop passes -1, 0 and 1 and keeps two samples of
    // each program. At least one counted run is needed for the medians.
    for (int run = -1; run < runs; ++run) {
        for (const std::string& measured : {program, bare}) {
            const StartSample sample = startOnce(measured);
            std::fprintf(stderr, "startup %s run %d %s: mapped %.1f ms", desktop.c_str(), run,
                         measured.c_str(), sample.mappedMs);
            if (sample.firstFrameMs) {
                std::fprintf(stderr, ", first painted frame %.1f ms", *sample.firstFrameMs);
            }
            std::fprintf(stderr, ", VmHWM %.2f MiB%s\n", sample.peakMiB,
                         run < 0 ? " (warm-up, not counted)" : "");
            if (run >= 0) {
                mappedMs[measured].push_back(sample.mappedMs);
                if (sample.firstFrameMs) {
                    firstFrameMs[measured].push_back(*sample.firstFrameMs);
                }
                peakMiB[measured].push_back(sample.peakMiB);
            }
        }
    }
    const std::string medians = " (median of " + std::to_string(runs) + ", quorvik / bare window)";
    ratioRow("1. " + desktop + ": start-up to window mapped" + medians, mappedMs[program],
             mappedMs[bare], "ms", goal);
    // Without first-frame samples the lookup yields an empty list, and the row is left out rather
    // than taking a median of nothing.
    if (!firstFrameMs[program].empty()) {
        ratioRow("1. " + desktop + ": start-up to first painted frame" + medians,
                 firstFrameMs[program], firstFrameMs[bare], "ms", goal);
    }
    ratioRow("2. " + desktop +
                 ": peak resident memory after start-up (VmHWM, median, quorvik / bare window)",
             peakMiB[program], peakMiB[bare], "MiB", goal);
}
