// How many threads of a process run in real time (SCHED_FIFO or SCHED_RR), and how many it has.
#pragma once

#include <QtGlobal>

struct RealTime {
    int threads = 0;
    int realTime = 0;
};

[[nodiscard]] RealTime realTimeOf(qint64 pid);
