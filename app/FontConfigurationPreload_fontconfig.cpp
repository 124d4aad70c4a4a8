#include "FontConfigurationPreload.h"

#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>

namespace {
// A new thread is queued on the processor of the thread that made it, where the main thread would
// wait behind it for the processor (4 ms a start, measured) and it behind the main thread: the
// loader may run on any processor but the main thread's.
void keepOffThisProcessor(std::thread& thread)
{
    const int current = sched_getcpu();
    cpu_set_t allowed;
    if (current < 0 ||
        pthread_getaffinity_np(thread.native_handle(), sizeof allowed, &allowed) != 0) {
        return;
    }
    CPU_CLR(current, &allowed);
    if (CPU_COUNT(&allowed) > 0) {
        pthread_setaffinity_np(thread.native_handle(), sizeof allowed, &allowed);
    }
}
} // namespace

// Fontconfig parses its configuration files and maps its font caches when it is first used,
// which the toolkit does with the window's first font: about a quarter of the work from the
// application object to the first frame. Loading it here overlaps that with the toolkit's own
// start-up. Fontconfig's default configuration is made once for all threads; should the toolkit
// ask for it before wait(), fontconfig loads a second one and keeps whichever is ready first.
FontConfigurationPreload::FontConfigurationPreload()
    : loader_([] { FcInit(); })
{
    keepOffThisProcessor(loader_);
}

FontConfigurationPreload::~FontConfigurationPreload()
{
    wait();
}

void FontConfigurationPreload::wait()
{
    if (loader_.joinable()) {
        loader_.join();
    }
}
