// The benchmark table that bench/run prints: every benchmark writes its rows (benchmark, figure,
// goal, met, tab-separated) on standard output, and these helpers make the figures.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace table {

using Clock = std::chrono::steady_clock;

[[nodiscard]] double millisecondsBetween(Clock::time_point from, Clock::time_point to);
[[nodiscard]] double median(std::vector<double> values);
// `value` with `decimals` digits after the point.
[[nodiscard]] std::string fixed(double value, int decimals);
void row(const std::string& benchmark, const std::string& figure, const std::string& goal,
         bool met);

} // namespace table
