#include "PlatformWindow.h"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

// On X11 (also under XWayland). On Wayland the toolkit's fixed size already keeps the compositor
// from resizing the window (it floats such windows at their size), the shell has no icon name,
// and no other client can destroy the window: nothing is done there.
namespace {
// The Motif window manager hints: which functions and decorations the window manager offers.
// The toolkit always announces resizing there, and some window managers follow these hints
// rather than the fixed size.
constexpr std::uint32_t motifFunctions = 1U << 0;
constexpr std::uint32_t motifDecorations = 1U << 1;
constexpr std::uint32_t functionMove = 1U << 2;
constexpr std::uint32_t functionMinimise = 1U << 3;
constexpr std::uint32_t functionClose = 1U << 5;
constexpr std::uint32_t decorationBorder = 1U << 1;
constexpr std::uint32_t decorationTitle = 1U << 3;
constexpr std::uint32_t decorationMenu = 1U << 4;
constexpr std::uint32_t decorationMinimise = 1U << 5;
constexpr std::array<std::uint32_t, 5> fixedFrameHints{
    motifFunctions | motifDecorations, functionMove | functionMinimise | functionClose,
    decorationBorder | decorationTitle | decorationMenu | decorationMinimise, 0, 0};
constexpr std::uint8_t sentEventFlag = 0x80;

xcb_atom_t atom(xcb_connection_t* connection, const QByteArray& name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection,
                              xcb_intern_atom(connection, 0,
                                              static_cast<std::uint16_t>(name.size()),
                                              name.constData()),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void replaceProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                     xcb_atom_t type, std::uint8_t format, std::uint32_t length, const void* data)
{
    if (property != XCB_ATOM_NONE && type != XCB_ATOM_NONE) {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, format,
                            length, data);
    }
}
} // namespace

PlatformWindow::PlatformWindow(QWidget& window, const QString& iconName)
    : QObject(&window)
{
    const auto* const x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // The offscreen platform offers the interface too, without a connection to a server.
    xcb_connection_t* const connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return;
    }
    windowId_ = window.winId();
    const auto id = static_cast<xcb_window_t>(windowId_);

    const xcb_atom_t motifHints = atom(connection, QByteArrayLiteral("_MOTIF_WM_HINTS"));
    replaceProperty(connection, id, motifHints, motifHints, 32,
                    static_cast<std::uint32_t>(fixedFrameHints.size()), fixedFrameHints.data());
    // The icon name is ICCCM's Latin-1 text, and the extended hints' UTF-8 text beside it.
    const QByteArray latin1 = iconName.toLatin1();
    replaceProperty(connection, id, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8,
                    static_cast<std::uint32_t>(latin1.size()), latin1.constData());
    const QByteArray utf8 = iconName.toUtf8();
    replaceProperty(connection, id, atom(connection, QByteArrayLiteral("_NET_WM_ICON_NAME")),
                    atom(connection, QByteArrayLiteral("UTF8_STRING")), 8,
                    static_cast<std::uint32_t>(utf8.size()), utf8.constData());
    xcb_flush(connection);

    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool PlatformWindow::nativeEventFilter(const QByteArray& eventType, void* message,
                                       qintptr* /*result*/)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* const event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~sentEventFlag) == XCB_DESTROY_NOTIFY &&
        static_cast<const xcb_destroy_notify_event_t*>(message)->window == windowId_) {
        Q_EMIT destroyedOutside();
    }
    // The toolkit sees the event as well.
    return false;
}
