/*
 * Questions and commands one X11 window through xcb, as an outside client. Queries send a request,
 * wait for its reply and give nullopt if the connection or the reply fails; commands send a
 * checked request and give false. Requests for the window manager all go through tellWindowManager
 * to the root window, while sendDeleteWindow and destroy address the window itself. A true result
 * means that the server took the request, not that the window manager or the program has acted on
 * it, so callers have to look for the effect separately.
 */
#include "X11Window.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <span>
#include <utility>

namespace {
constexpr std::uint32_t netWmStateAdd = 1;
// The state word that WM_CHANGE_STATE carries to ask for an iconified window.
constexpr std::uint32_t iconicState = 3;
// Requests on behalf of a pager or taskbar, which window managers carry out without question.
constexpr std::uint32_t fromPager = 2;

struct XcbDisconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

// Replies from xcb are allocated with malloc and belong to the caller, so they must go to free and
// not to delete. A null reply is held as null and nothing is freed.
template <typename Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <typename Reply> Owned<Reply> own(Reply* reply)
{
    return {reply, &std::free};
}

// xcb_connect returns an object even when it fails, so the error flag is tested and not the
// pointer. The failed object has to be released as well, which the owner does on the early return.
Connection connect(const QString& display)
{
    Connection connection(xcb_connect(display.toLatin1().constData(), nullptr));
    if (xcb_connection_has_error(connection.get()) != 0) {
        return nullptr;
    }
    return connection;
}

// The 0 lets the server create a name it does not know yet, so XCB_ATOM_NONE here means that no
// reply came. Each call costs a round trip.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const auto reply = own(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(qstrlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The root of the display's first screen; the screen number in the display's name is not
// consulted.
xcb_window_t rootOf(xcb_connection_t* connection)
{
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// An absent property still gives a reply, with type XCB_ATOM_NONE and length 0; null means that
// the request failed, for instance because the window is gone.
Owned<xcb_get_property_reply_t> property(xcb_connection_t* connection, xcb_window_t window,
                                         const char* name)
{
    // Counted in units of four bytes, so up to 16384 bytes are read and a longer value is cut
    // there.
    constexpr std::uint32_t longest = 4096;
    return own(
        xcb_get_property_reply(connection,
                               xcb_get_property(connection, 0, window, atom(connection, name),
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, longest),
                               nullptr));
}

// xcb sends an event as the bytes of its record.
const char* bytesOf(const xcb_client_message_event_t& message)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-reinterpret-cast)
    return reinterpret_cast<const char*>(&message);
}

// The request must come from a _checked function, so that its error is kept for this call. The
// check yields null when there was no error, and an error record that own frees otherwise.
bool succeeded(xcb_connection_t* connection, xcb_void_cookie_t request)
{
    // Waiting for the server's answer matters: a client that hangs up right after sending may
    // have its last requests dropped unanswered.
    return !own(xcb_request_check(connection, request));
}
} // namespace

X11Window::X11Window(QString display, std::uint32_t id)
    : display_(std::move(display))
    , id_(id)
{
}

bool X11Window::hasWindowManager(const QString& display)
{
    const Connection connection = connect(display);
    if (!connection) {
        return false;
    }
    const auto check =
        property(connection.get(), rootOf(connection.get()), "_NET_SUPPORTING_WM_CHECK");
    // Only the presence of a value counts: without the property the reply has length 0.
    return check && xcb_get_property_value_length(check.get()) > 0;
}

// A property that is absent or holds something other than atoms gives nullopt, while one that
// holds an empty list gives an empty list.
std::optional<QStringList> X11Window::atoms(const char* name) const
{
    const Connection connection = connect(display_);
    if (!connection) {
        return std::nullopt;
    }
    const auto value = property(connection.get(), id_, name);
    if (!value || value->type != XCB_ATOM_ATOM) {
        return std::nullopt;
    }
    // The length is in bytes and an atom takes four, so 12 bytes make 3 atoms. The span points
    // into the reply, which therefore has to outlive the loop.
    const std::span atoms(static_cast<const xcb_atom_t*>(xcb_get_property_value(value.get())),
                          static_cast<std::size_t>(xcb_get_property_value_length(value.get())) /
                              sizeof(xcb_atom_t));
    QStringList names;
    for (const xcb_atom_t each : atoms) {
        const auto reply = own(xcb_get_atom_name_reply(
            connection.get(), xcb_get_atom_name(connection.get(), each), nullptr));
        if (reply) {
            // The name in the reply has no terminating zero, so its length is passed along.
            names.append(QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                             xcb_get_atom_name_name_length(reply.get())));
        }
    }
    return names;
}

std::optional<QString> X11Window::text(const char* name) const
{
    const Connection connection = connect(display_);
    if (!connection) {
        return std::nullopt;
    }
    const auto value = property(connection.get(), id_, name);
    if (!value || value->type == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    // The value is not zero-terminated either; the explicit length also keeps any zero bytes
    // inside it.
    const QByteArray bytes(static_cast<const char*>(xcb_get_property_value(value.get())),
                           xcb_get_property_value_length(value.get()));
    // The X type STRING is Latin-1 by definition; other types are read as UTF-8, which fits
    // UTF8_STRING.
    return value->type == XCB_ATOM_STRING ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
}

// The server's width and height leave out the window's border and any frame that a window manager
// has put around it.
std::optional<QSize> X11Window::size() const
{
    const Connection connection = connect(display_);
    if (!connection) {
        return std::nullopt;
    }
    const auto geometry = own(
        xcb_get_geometry_reply(connection.get(), xcb_get_geometry(connection.get(), id_), nullptr));
    if (!geometry) {
        return std::nullopt;
    }
    return QSize(geometry->width, geometry->height);
}

std::optional<QPoint> X11Window::position() const
{
    const Connection connection = connect(display_);
    if (!connection) {
        return std::nullopt;
    }
    // The window's own coordinates count from its parent, which may be a window manager's frame,
    // so its corner 0,0 is translated to the root instead. A window at 2,25 in a frame at 100,50
    // gives 102,75.
    const auto translated = own(xcb_translate_coordinates_reply(
        connection.get(),
        xcb_translate_coordinates(connection.get(), id_, rootOf(connection.get()), 0, 0), nullptr));
    if (!translated) {
        return std::nullopt;
    }
    return QPoint(translated->dst_x, translated->dst_y);
}

std::optional<bool> X11Window::isViewable() const
{
    const Connection connection = connect(display_);
    if (!connection) {
        return std::nullopt;
    }
    const auto attributes = own(xcb_get_window_attributes_reply(
        connection.get(), xcb_get_window_attributes(connection.get(), id_), nullptr));
    if (!attributes) {
        return std::nullopt;
    }
    // A window that is mapped inside an unmapped ancestor has a state of its own, unviewable, and
    // gives false here.
    return attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<QImage> X11Window::onScreen() const
{
    // Both calls open and close connections of their own, so the window could move between them
    // and the picture.
    const std::optional<QPoint> place = position();
    const std::optional<QSize> extent = size();
    const Connection connection = connect(display_);
    if (!place || !extent || !connection) {
        return std::nullopt;
    }
    const auto width = static_cast<std::uint16_t>(extent->width());
    const auto height = static_cast<std::uint16_t>(extent->height());
    // The server refuses a rectangle that reaches beyond the root window, so a window partly off
    // the screen gives no reply and ends in nullopt. The mask of all ones asks for every colour
    // plane.
    const auto image = own(xcb_get_image_reply(
        connection.get(),
        xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, rootOf(connection.get()),
                      static_cast<std::int16_t>(place->x()), static_cast<std::int16_t>(place->y()),
                      width, height, ~std::uint32_t{0}),
        nullptr));
    // A true-colour screen of 24 bits, as the tests' servers have, gives 32 bits a pixel: the
    // layout of QImage's RGB32 on the little-endian machines they run on.
    constexpr int pixelBytes = 4;
    // The size check keeps QImage from reading past the reply: 200 by 100 pixels must come as
    // exactly 80000 bytes, without padding.
    if (!image || image->depth != 24 ||
        xcb_get_image_data_length(image.get()) != width * height * pixelBytes) {
        return std::nullopt;
    }
    // This QImage constructor only refers to the reply's memory, which is freed on return, so the
    // copy is needed to give the caller pixels of its own.
    return QImage(xcb_get_image_data(image.get()), width, height, qsizetype{width} * pixelBytes,
                  QImage::Format_RGB32)
        .copy();
}

bool X11Window::requestMaximise() const
{
    // Needed only to look up the two atoms; the message goes out over another connection. Atoms
    // belong to the server and not to a connection, so they are valid there too.
    const Connection connection = connect(display_);
    if (!connection) {
        return false;
    }
    // One message carries both directions, so the window manager can apply them in a single step.
    return tellWindowManager("_NET_WM_STATE", netWmStateAdd,
                             atom(connection.get(), "_NET_WM_STATE_MAXIMIZED_VERT"),
                             atom(connection.get(), "_NET_WM_STATE_MAXIMIZED_HORZ"));
}

bool X11Window::requestMinimise() const
{
    return tellWindowManager("WM_CHANGE_STATE", iconicState);
}

bool X11Window::requestActivate() const
{
    // The source comes first and the time second here; _NET_CLOSE_WINDOW below has them the other
    // way round.
    return tellWindowManager("_NET_ACTIVE_WINDOW", fromPager, XCB_CURRENT_TIME);
}

bool X11Window::requestClose() const
{
    return tellWindowManager("_NET_CLOSE_WINDOW", XCB_CURRENT_TIME, fromPager);
}

bool X11Window::sendDeleteWindow() const
{
    const Connection connection = connect(display_);
    if (!connection) {
        return false;
    }
    // The braces set every field to zero, so the data words not filled in below go out as 0.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id_;
    message.type = atom(connection.get(), "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection.get(), "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client has selected.
    return succeeded(connection.get(),
                     xcb_send_event_checked(connection.get(), 0, id_, XCB_EVENT_MASK_NO_EVENT,
                                            bytesOf(message)));
}

// The server removes the window without asking the program, which gets no chance to refuse or to
// save anything, unlike after sendDeleteWindow.
bool X11Window::destroy() const
{
    const Connection connection = connect(display_);
    return connection &&
           succeeded(connection.get(), xcb_destroy_window_checked(connection.get(), id_));
}

// The meaning of the three words depends on the type; those a caller leaves out are sent as 0.
bool X11Window::tellWindowManager(const char* type, std::uint32_t first, std::uint32_t second,
                                  std::uint32_t third) const
{
    const Connection connection = connect(display_);
    if (!connection) {
        return false;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id_;
    message.type = atom(connection.get(), type);
    message.data.data32[0] = first;
    message.data.data32[1] = second;
    message.data.data32[2] = third;
    // The event names the window but is sent to the root, with the masks that a window manager
    // selects there. If none is listening, the server still accepts the request and the result is
    // true.
    return succeeded(connection.get(),
                     xcb_send_event_checked(connection.get(), 0, rootOf(connection.get()),
                                            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                                                XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                            bytesOf(message)));
}
