#include "StandardStreams.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

namespace standardStreams {

void makeSafe()
{
    // Each open takes the lowest free descriptor: once one above standard error comes back,
    // the three below it are all open.
    int descriptor = 0;
    do {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the system's interface.
        descriptor = ::open("/dev/null", O_RDWR);
    } while (descriptor >= 0 && descriptor <= STDERR_FILENO);
    if (descriptor > STDERR_FILENO) {
        ::close(descriptor);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace standardStreams
