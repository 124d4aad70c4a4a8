// An X server of the test's own (Xvfb, on a display it picks itself), bare or with a window
// manager. Keys and clicks are XTEST events sent by xdotool, the clipboard is read with xclip and
// the window's picture taken with xwd; the window is closed by the window manager or, on the bare
// server, with the message a window manager sends. The server starts with Num Lock off; xdotool
// switches it on for a keypad digit.
#pragma once

#include "DesktopFixture.h"

class XDesktop : public DesktopFixture {
public:
    enum class WindowManager { None, IceWM, Openbox };

    // The first of the tools that the desktop cannot do without that is not installed; empty
    // when they all are.
    [[nodiscard]] static QString missingTool(WindowManager windowManager = WindowManager::None);

    // Starts the X server and the window manager; isRunning() tells whether they came up.
    explicit XDesktop(WindowManager windowManager = WindowManager::None);
    // Kills the program if it still runs, then the window manager and the X server.
    ~XDesktop() override;

    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;
    XDesktop(XDesktop&&) = delete;
    XDesktop& operator=(XDesktop&&) = delete;

    [[nodiscard]] bool focusWindow(const QString& title) override;
    [[nodiscard]] std::optional<bool> isShown(const QString& title) override;
    [[nodiscard]] bool key(const QStringList& keys) override;
    [[nodiscard]] bool click(QPoint point) override;
    [[nodiscard]] std::optional<QString> clipboard() override;
    [[nodiscard]] std::optional<QImage> screenshot() override;
    [[nodiscard]] std::optional<QSize> windowSize() override;
    [[nodiscard]] bool closeWindow() override;
    [[nodiscard]] std::optional<X11Window> x11Window() override;
    // Waits until a window titled exactly `title` is shown, such as one of the program's boxes.
    [[nodiscard]] std::optional<X11Window> shownWindow(const QString& title);

protected:
    [[nodiscard]] QProcessEnvironment programEnvironment() const override;
    [[nodiscard]] std::optional<QString> waitForWindow(const QString& title) override;

private:
    // Waits until a window titled exactly `title` is there, searched with xdotool's `options`.
    [[nodiscard]] std::optional<QString> findWindow(const QString& title,
                                                    const QStringList& options);
    bool startServer();
    bool startWindowManager(WindowManager windowManager);

    QProcess server_;
    QProcess windowManager_;
    QString display_;
};
