// A Wayland desktop of the test's own: sway on its headless backend, in a runtime folder of its
// own, with the program as a native Wayland client or as an X11 client of sway's XWayland.
// Headless sway has no input devices: keys and clicks come from a virtual keyboard and pointer
// (virtual_input), which stroke the keys of a real keymap. The clipboard is read with wl-paste,
// the window's picture taken with grim, and the window closed and inspected through sway's IPC.
#pragma once

#include "DesktopFixture.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>

class SwayDesktop : public DesktopFixture {
public:
    enum class Client { Wayland, XWayland };

    // The first of the tools that the desktop cannot do without that is not installed; empty
    // when they all are.
    [[nodiscard]] static QString missingTool(Client client);

    // Starts sway and the virtual input devices; isRunning() tells whether they came up.
    explicit SwayDesktop(Client client);
    // Kills the program if it still runs, then the input devices and sway.
    ~SwayDesktop() override;

    SwayDesktop(const SwayDesktop&) = delete;
    SwayDesktop& operator=(const SwayDesktop&) = delete;
    SwayDesktop(SwayDesktop&&) = delete;
    SwayDesktop& operator=(SwayDesktop&&) = delete;

    [[nodiscard]] bool focusWindow(const QString& title) override;
    [[nodiscard]] std::optional<bool> isShown(const QString& title) override;
    [[nodiscard]] bool key(const QStringList& keys) override;
    [[nodiscard]] bool click(QPoint point) override;
    [[nodiscard]] std::optional<QString> clipboard() override;
    [[nodiscard]] std::optional<QImage> screenshot() override;
    [[nodiscard]] std::optional<QSize> windowSize() override;
    [[nodiscard]] bool closeWindow() override;
    [[nodiscard]] std::optional<X11Window> x11Window() override;

    // The program's window as sway's tree holds it: its type ("floating_con" for a floating
    // window), its shell ("xdg_shell" for a Wayland client), its place and size.
    [[nodiscard]] std::optional<QJsonObject> programNode();
    // Sway minimises a window by moving it to its scratchpad, and restores it from there.
    [[nodiscard]] bool minimise();
    [[nodiscard]] bool restore();
    // Ends sway at once, as a compositor that crashes, with its clients still connected.
    void killCompositor();
    // What a Wayland client of this sway needs in its environment: the runtime folder and the
    // display.
    [[nodiscard]] QProcessEnvironment session();

protected:
    [[nodiscard]] QProcessEnvironment programEnvironment() const override;
    [[nodiscard]] std::optional<QString> waitForWindow(const QString& title) override;

private:
    bool startSway();
    bool startInput();
    // Sends one line to the virtual input devices and waits for their answer.
    bool tellInput(const QByteArray& line);
    // The first node of sway's tree that `matches`.
    [[nodiscard]] std::optional<QJsonObject>
    findNode(const std::function<bool(const QJsonObject&)>& matches);
    // The window titled exactly `title`.
    [[nodiscard]] std::optional<QJsonObject> findNode(const QString& title);
    [[nodiscard]] std::optional<QRect> programArea();

    Client client_;
    QTemporaryDir runtime_;
    QProcess sway_;
    QProcess input_;
    QString xwaylandDisplay_;
};
