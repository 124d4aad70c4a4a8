/*
 * Computes the benchmarks' figures and prints their rows.
 */
#include "Table.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace table {

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> values)
{
    // Sorts its own copy; the list must not be empty. For 1, 2, 10, 20 middle is 2, and the result
    // is (2 + 10) / 2 = 6.
    std::ranges::sort(values);
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string fixed(double value, int decimals)
{
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    return text.data();
}

void row(const std::string& benchmark, const std::string& figure, const std::string& goal, bool met)
{
    std::printf("%s\t%s\t%s\t%s\n", benchmark.c_str(), figure.c_str(), goal.c_str(),
                met ? "yes" : "no");
    // Standard output is usually buffered in blocks when piped; flushing passes each row on at
    // once.
    std::fflush(stdout);
}

} // namespace table
