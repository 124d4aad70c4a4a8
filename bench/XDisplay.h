// One connection to the X server named by DISPLAY, and the few requests that watching a program
// start needs: its top-level windows, their size and state, and pixels of the screen.
#pragma once

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

constexpr std::uint16_t windowWidth = 842;
constexpr std::uint16_t windowHeight = 575;

struct Point {
    std::int16_t x;
    std::int16_t y;

    [[nodiscard]] Point from(Point corner) const
    {
        return {static_cast<std::int16_t>(corner.x + x), static_cast<std::int16_t>(corner.y + y)};
    }
};

// Points, in window coordinates, that both the program and the bare window paint in a light
// colour: the empty strip right of the tab, the page, its right edge and the bottom strip.
constexpr std::array<Point, 4> probes{{{300, 10}, {700, 100}, {835, 300}, {421, 566}}};

using Probed = std::array<std::uint32_t, probes.size()>;

struct Screen {
    std::uint16_t width;
    std::vector<std::uint32_t> pixels;

    [[nodiscard]] std::uint32_t at(Point point) const
    {
        return pixels.at(static_cast<std::size_t>(point.y) * width +
                         static_cast<std::size_t>(point.x));
    }
};

class XDisplay {
public:
    XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;
    XDisplay(XDisplay&&) = delete;
    XDisplay& operator=(XDisplay&&) = delete;
    ~XDisplay();

    [[nodiscard]] std::vector<xcb_window_t> topLevels() const;
    // A viewable top-level window of the main window's size that is not in `known`, and where
    // it lies on the screen.
    [[nodiscard]] std::optional<std::pair<xcb_window_t, Point>>
    newWindow(const std::vector<xcb_window_t>& known) const;
    // The screen's pixels at the probe points of a window whose corner lies at `corner`.
    [[nodiscard]] Probed probePixels(Point corner) const;
    [[nodiscard]] std::uint32_t pixelAt(Point point) const;
    // The whole screen, row by row.
    [[nodiscard]] Screen screen() const;

private:
    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    std::uint16_t width_ = 0;
    std::uint16_t height_ = 0;
};
