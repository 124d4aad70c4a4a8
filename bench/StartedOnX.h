// A program on the X server, from its start to its window mapped and its first painted frame;
// ended with the object.
//
// The server is polled every millisecond. The window is mapped when the program's new top-level
// window of the main window's size is first seen viewable; the frame is painted when every probe
// point of it differs from what the screen showed there before the program started. Windows are
// created with no background, so until the program's first flush the screen keeps its old pixels.
#pragma once

#include "Table.h"
#include "XDisplay.h"

#include <optional>
#include <string>
#include <sys/types.h>

class StartedOnX {
public:
    StartedOnX(const XDisplay& display, const std::string& program);
    StartedOnX(const StartedOnX&) = delete;
    StartedOnX& operator=(const StartedOnX&) = delete;
    StartedOnX(StartedOnX&&) = delete;
    StartedOnX& operator=(StartedOnX&&) = delete;
    ~StartedOnX();

    [[nodiscard]] pid_t pid() const { return pid_; }
    [[nodiscard]] xcb_window_t window() const { return *window_; }
    [[nodiscard]] double mappedMs() const;
    [[nodiscard]] double startupMs() const;
    [[nodiscard]] table::Clock::time_point firstFrame() const { return *firstFrame_; }
    // Where the window's corner lies on the screen.
    [[nodiscard]] Point corner() const { return corner_; }

private:
    void waitForFirstFrame(const std::string& program, const std::vector<xcb_window_t>& before,
                           const Screen& background);
    void end();

    const XDisplay& display_;
    pid_t pid_ = 0;
    table::Clock::time_point start_;
    std::optional<table::Clock::time_point> mapped_;
    std::optional<table::Clock::time_point> firstFrame_;
    std::optional<xcb_window_t> window_;
    Point corner_{0, 0};
};
