#include "FontConfigurationPreload.h"

#include <fontconfig/fontconfig.h>

// Fontconfig parses its configuration files and maps its font caches when it is first used,
// which the toolkit does with the window's first font: about a quarter of the work from the
// application object to the first frame. Loading it here overlaps that with the toolkit's own
// start-up. Fontconfig's default configuration is made once for all threads; should the toolkit
// ask for it before wait(), fontconfig loads a second one and keeps whichever is ready first.
FontConfigurationPreload::FontConfigurationPreload()
    : loader_([] { FcInit(); })
{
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
