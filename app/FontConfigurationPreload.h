// Loads the system's font configuration on a thread of its own while the main thread connects to
// the windowing system, so that the window's first font does not wait for it.
//
// Made first thing in main(), before the application object; wait() returns once the
// configuration is loaded and must be called before the first font is used. One file per
// platform, chosen by the build: where the toolkit reads no font configuration of its own
// (Windows), nothing is loaded and wait() returns at once.
#pragma once

#include <thread>

class FontConfigurationPreload {
public:
    FontConfigurationPreload();
    ~FontConfigurationPreload();

    FontConfigurationPreload(const FontConfigurationPreload&) = delete;
    FontConfigurationPreload& operator=(const FontConfigurationPreload&) = delete;
    FontConfigurationPreload(FontConfigurationPreload&&) = delete;
    FontConfigurationPreload& operator=(FontConfigurationPreload&&) = delete;

    void wait();

private:
    std::thread loader_;
};
