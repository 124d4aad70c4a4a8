// What each thread of a process has used so far, from /proc/<pid>/task: CPU ticks (utime +
// stime), run time in nanoseconds (schedstat) and wake-ups (voluntary and involuntary context
// switches). Two readings apart give the use of the span between them.
#pragma once

#include <map>
#include <string>
#include <sys/types.h>

struct ThreadUse {
    std::string name;
    long long ticks = 0;
    long long cpuNs = 0;
    long long wakeUps = 0;
};

// Every thread of `pid`, by thread id.
[[nodiscard]] std::map<pid_t, ThreadUse> threadUse(pid_t pid);
