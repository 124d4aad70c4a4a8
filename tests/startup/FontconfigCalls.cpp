// Notes each call of fontconfig's fallback search, FcFontSort, in the program it is preloaded
// into, one line per call appended to the file that FONTCONFIG_CALLS_LOG names, and passes the
// call on. A line is written at once, so that a program ended by _exit leaves every call noted.

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {
void note(std::string_view call)
{
    const char* log = std::getenv("FONTCONFIG_CALLS_LOG");
    if (log == nullptr) {
        return;
    }
    const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::abort();
    }
    const std::string line = std::string(call) + '\n';
    if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        std::abort();
    }
    close(fd);
}
} // namespace

extern "C" FcFontSet* FcFontSort(FcConfig* config, FcPattern* pattern, FcBool trim,
                                 FcCharSet** coverage, FcResult* result)
{
    using Sort = FcFontSet* (*)(FcConfig*, FcPattern*, FcBool, FcCharSet**, FcResult*);
    static const auto next = reinterpret_cast<Sort>(dlsym(RTLD_NEXT, "FcFontSort"));
    note("FcFontSort");
    return next(config, pattern, trim, coverage, result);
}
