// A window on an X server, seen and handled as another client sees and handles it: its
// properties, its size, whether it is shown and what the screen shows where it lies, the requests
// a pager or a taskbar sends to the window manager about it (maximise, minimise, activate,
// close), the close message a window manager sends to it, and destroying it outright.
//
// Each call opens a connection of its own, so that it holds nothing between calls.
#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class X11Window {
public:
    X11Window(QString display, std::uint32_t id);

    // Whether a window manager runs on `display`: it announces itself on the root window.
    [[nodiscard]] static bool hasWindowManager(const QString& display);

    [[nodiscard]] std::uint32_t id() const { return id_; }
    // The names of the atoms in the window's property `name`, such as _NET_WM_ALLOWED_ACTIONS.
    [[nodiscard]] std::optional<QStringList> atoms(const char* name) const;
    // The window's property `name` as text, such as WM_ICON_NAME.
    [[nodiscard]] std::optional<QString> text(const char* name) const;
    [[nodiscard]] std::optional<QSize> size() const;
    // Where the window's top left corner lies on the screen.
    [[nodiscard]] std::optional<QPoint> position() const;
    // Whether the window and all its ancestors are mapped.
    [[nodiscard]] std::optional<bool> isViewable() const;
    // The screen where the window lies, read from the root window: what the user sees there,
    // whichever window shows it. Read as one picture, not put together window by window as
    // `xwd -root` does where windows have colormaps of their own (as the toolkit's have): that
    // shows a window lying wholly over another of the same colormap as black.
    [[nodiscard]] std::optional<QImage> onScreen() const;

    // Asks the window manager to maximise the window, as a taskbar's menu does.
    [[nodiscard]] bool requestMaximise() const;
    // Asks the window manager to minimise (iconify) the window.
    [[nodiscard]] bool requestMinimise() const;
    // Asks the window manager to show and activate the window, as a taskbar's button does.
    [[nodiscard]] bool requestActivate() const;
    // Asks the window manager to close the window, as its close button does.
    [[nodiscard]] bool requestClose() const;
    // Sends the window the close message (WM_DELETE_WINDOW) that a window manager sends.
    [[nodiscard]] bool sendDeleteWindow() const;
    // Destroys the window, as any client may.
    [[nodiscard]] bool destroy() const;

private:
    // Sends a client message about the window to the root window, for the window manager.
    [[nodiscard]] bool tellWindowManager(const char* type, std::uint32_t first,
                                         std::uint32_t second = 0, std::uint32_t third = 0) const;

    QString display_;
    std::uint32_t id_;
};
