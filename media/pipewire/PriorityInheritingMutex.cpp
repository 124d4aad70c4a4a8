/*
 * Builds a pthread mutex with priority inheritance and turns the error numbers that pthread calls
 * return into std::system_error.
 */
#include "PriorityInheritingMutex.h"

#include <system_error>

namespace {
void check(int error, const char* what)
{
    if (error != 0) {
        throw std::system_error(error, std::generic_category(), what);
    }
}
} // namespace

PriorityInheritingMutex::PriorityInheritingMutex()
{
    pthread_mutexattr_t attributes{};
    check(pthread_mutexattr_init(&attributes), "pthread_mutexattr_init");
    const int protocol = pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    // If the protocol is refused, its error stands in for the init's; check() waits until the
    // attributes are destroyed, as its throw would skip that.
    const int made = protocol == 0 ? pthread_mutex_init(&mutex_, &attributes) : protocol;
    pthread_mutexattr_destroy(&attributes);
    check(made, "a priority-inheriting mutex");
}

PriorityInheritingMutex::~PriorityInheritingMutex()
{
    pthread_mutex_destroy(&mutex_);
}

void PriorityInheritingMutex::lock()
{
    check(pthread_mutex_lock(&mutex_), "pthread_mutex_lock");
}

void PriorityInheritingMutex::unlock()
{
    // The result is dropped, not thrown: std::scoped_lock unlocks in its destructor, where an
    // exception would end the program.
    pthread_mutex_unlock(&mutex_);
}
