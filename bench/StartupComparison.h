// Start-up time and peak memory of the program against the bare window, on one desktop: one
// uncounted start of each, then `runs` starts of each, alternating; the ratios of the medians go
// into rows of the table, each met when at most `goal`.
#pragma once

#include <functional>
#include <optional>
#include <string>

struct StartSample {
    double mappedMs;
    // Where the desktop tells the first painted frame apart from the window mapped.
    std::optional<double> firstFrameMs;
    double peakMiB;
};

// Starts `program` once and measures it.
using StartOnce = std::function<StartSample(const std::string& program)>;

void compareStartups(const std::string& desktop, int runs, const std::string& program,
                     const std::string& bare, double goal, const StartOnce& startOnce);
