// Starting the measured programs and reading what the system reports of them (/proc).
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace processes {

// Ends the benchmark with `why`: main() prints it and fails.
[[noreturn]] void fail(const std::string& why);

[[nodiscard]] pid_t spawn(const std::vector<std::string>& command);
// Starts `command` and waits for it; fails unless it ends with status 0.
void runToEnd(const std::vector<std::string>& command);
// Asks `pid` to end (SIGTERM), waits for it, and kills it if it does not end in time.
void end(pid_t pid);

[[nodiscard]] std::string readFile(const std::string& path);
// The value of a "Name:  value ..." line of a /proc status file.
[[nodiscard]] long long statusField(const std::string& status, const std::string& name);
// VmHWM: the most resident memory the process has had so far.
[[nodiscard]] long long peakResidentKiB(pid_t pid);
[[nodiscard]] long long residentKiB(pid_t pid);

} // namespace processes
