// A mutex that lends its holder the priority of a thread waiting for it: PipeWire's data thread,
// scheduled in real time, shares a few bytes with the sound thread, which is not. Were the sound
// thread preempted while it holds an ordinary mutex, on a busy machine, the data thread would
// wait for it past its cycle and the prompt would break; with priority inheritance the holder
// runs at once and lets go. Meets the standard's BasicLockable, for std::scoped_lock.
#pragma once

#include <pthread.h>

class PriorityInheritingMutex {
public:
    PriorityInheritingMutex();
    PriorityInheritingMutex(const PriorityInheritingMutex&) = delete;
    PriorityInheritingMutex& operator=(const PriorityInheritingMutex&) = delete;
    PriorityInheritingMutex(PriorityInheritingMutex&&) = delete;
    PriorityInheritingMutex& operator=(PriorityInheritingMutex&&) = delete;
    ~PriorityInheritingMutex();

    void lock();
    void unlock();

private:
    pthread_mutex_t mutex_{};
};
