// Start-up time and peak memory of the program against the bare window, on one desktop: one
// uncounted start of each, then `runs` starts of each, alternating; the ratio of the medians goes
// into two rows of the table.
#pragma once

#include <functional>
#include <string>

struct StartSample {
    double startupMs;
    double peakMiB;
};

// Starts `program` once and measures it.
using StartOnce = std::function<StartSample(const std::string& program)>;

void compareStartups(const std::string& desktop, const std::string& startedUntil, int runs,
                     const std::string& program, const std::string& bare,
                     const StartOnce& startOnce);
