/*
 * Wraps the few XCB requests needed to spot a new window and read the screen. Each request returns
 * a cookie at once and only fetching its reply waits, so newWindow and probePixels send all their
 * requests before collecting any answer. Pixels are read from the root window, so they show what
 * is visible on the screen, whichever window painted it.
 */
#include "XDisplay.h"

#include "Processes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

namespace {
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// XCB allocates replies with malloc and leaves freeing them to the caller. A null reply is fine
// here: unique_ptr then calls no deleter.
template <typename Reply> ReplyPtr<Reply> owned(Reply* reply)
{
    return {reply, &std::free};
}

// The pixels of a Z-format image of depth 24, 32 bits each.
std::vector<std::uint32_t> pixelsOf(xcb_get_image_reply_t* reply)
{
    const auto image = owned(reply);
    // The reply is null when the request failed, for instance because the area reaches beyond the
    // screen. Asking for at least 4 bytes guarantees one pixel, which callers take with at(0).
    if (!image || image->depth != 24 || xcb_get_image_data_length(image.get()) < 4) {
        processes::fail("the X server does not give the screen's pixels");
    }
    std::vector<std::uint32_t> pixels(
        static_cast<std::size_t>(xcb_get_image_data_length(image.get())) / 4);
    std::memcpy(pixels.data(), xcb_get_image_data(image.get()), pixels.size() * 4);
    return pixels;
}
} // namespace

XDisplay::XDisplay()
    : connection_(xcb_connect(nullptr, nullptr))
{
    // xcb_connect returns an object even when it fails, so the error has to be asked for.
    if (xcb_connection_has_error(connection_) != 0) {
        processes::fail("cannot connect to the X server named by DISPLAY");
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    root_ = screen->root;
    width_ = screen->width_in_pixels;
    height_ = screen->height_in_pixels;
}

XDisplay::~XDisplay()
{
    xcb_disconnect(connection_);
}

std::vector<xcb_window_t> XDisplay::topLevels() const
{
    // Only direct children of the root are listed; a window that a window manager has put inside a
    // frame is not among them.
    const auto reply =
        owned(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root_), nullptr));
    if (!reply) {
        processes::fail("the X server does not list its windows");
    }
    const std::span<const xcb_window_t> children(
        xcb_query_tree_children(reply.get()),
        static_cast<std::size_t>(xcb_query_tree_children_length(reply.get())));
    // The children lie inside the reply, which is freed on return, so they are copied.
    return {children.begin(), children.end()};
}

std::optional<std::pair<xcb_window_t, Point>>
XDisplay::newWindow(const std::vector<xcb_window_t>& known) const
{
    std::vector<xcb_window_t> fresh;
    for (const xcb_window_t window : topLevels()) {
        if (std::ranges::find(known, window) == known.end()) {
            fresh.push_back(window);
        }
    }
    std::vector<xcb_get_window_attributes_cookie_t> attributes;
    std::vector<xcb_get_geometry_cookie_t> geometries;
    // Sending everything first costs about one round trip in all instead of two for each window.
    for (const xcb_window_t window : fresh) {
        attributes.push_back(xcb_get_window_attributes(connection_, window));
        geometries.push_back(xcb_get_geometry(connection_, window));
    }
    std::optional<std::pair<xcb_window_t, Point>> found;
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        const auto attribute =
            owned(xcb_get_window_attributes_reply(connection_, attributes[i], nullptr));
        const auto geometry = owned(xcb_get_geometry_reply(connection_, geometries[i], nullptr));
        // A window can vanish between the listing and these requests; its replies are then null
        // and it is passed over.
        if (attribute && geometry && attribute->map_state == XCB_MAP_STATE_VIEWABLE &&
            geometry->width == windowWidth && geometry->height == windowHeight) {
            // The parent is the root, so x and y are already screen coordinates. Should several
            // windows match, the last one listed wins, which is the topmost, as the server lists
            // children from bottom to top.
            found = {fresh[i], Point{geometry->x, geometry->y}};
        }
    }
    return found;
}

Probed XDisplay::probePixels(Point corner) const
{
    std::array<xcb_get_image_cookie_t, probes.size()> cookies{};
    for (std::size_t i = 0; i < probes.size(); ++i) {
        // With the corner at (100, 50), the probe (300, 10) is read at (400, 60) on the screen.
        const Point at = probes.at(i).from(corner);
        cookies.at(i) =
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, at.x, at.y, 1, 1, ~0U);
    }
    Probed pixels{};
    for (std::size_t i = 0; i < probes.size(); ++i) {
        pixels.at(i) = pixelsOf(xcb_get_image_reply(connection_, cookies.at(i), nullptr)).at(0);
    }
    return pixels;
}

// The value keeps the byte beyond red, green and blue, so mask it before comparing with a colour.
std::uint32_t XDisplay::pixelAt(Point point) const
{
    return pixelsOf(xcb_get_image_reply(connection_,
                                        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_,
                                                      point.x, point.y, 1, 1, ~0U),
                                        nullptr))
        .at(0);
}

Screen XDisplay::screen() const
{
    // The width goes along as the row length for Screen::at: at width 1280 the point (5, 2) is
    // pixel 2 * 1280 + 5 = 2565.
    return {width_,
            pixelsOf(xcb_get_image_reply(connection_,
                                         xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                                       root_, 0, 0, width_, height_, ~0U),
                                         nullptr))};
}
