// A desktop of the test's own with one program on it, driven and read back with the user's
// tools. Each kind of desktop is a class of its own (XDesktop, SwayDesktop): it starts its
// display server, strokes keys and clicks through the server's own input path, reads the
// clipboard and the window's picture, and closes the window as its window manager does. This
// class holds what they share: the program, the tools they run, and the reason of a failure.
//
// Every step that can fail returns false or nothing and leaves the reason in why().
#pragma once

#include "X11Window.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class DesktopFixture {
public:
    DesktopFixture();
    // Kills the program if it still runs; the desktop's server goes with the subclass.
    virtual ~DesktopFixture();

    DesktopFixture(const DesktopFixture&) = delete;
    DesktopFixture& operator=(const DesktopFixture&) = delete;
    DesktopFixture(DesktopFixture&&) = delete;
    DesktopFixture& operator=(DesktopFixture&&) = delete;

    // Whether the desktop came up.
    [[nodiscard]] bool isRunning() const { return running_; }
    [[nodiscard]] const char* why() const { return why_.constData(); }

    // Starts `executable` in `workingDirectory` with `environment` added to the desktop's, and
    // waits until its window titled `title` is shown and has the keyboard focus.
    [[nodiscard]] bool startProgram(const QString& executable, const QString& workingDirectory,
                                    const QProcessEnvironment& environment, const QString& title);
    // Waits until a window titled exactly `title` is shown, and gives it the keyboard focus.
    [[nodiscard]] virtual bool focusWindow(const QString& title) = 0;
    // Whether a window titled exactly `title` is shown; nothing when that cannot be told.
    [[nodiscard]] virtual std::optional<bool> isShown(const QString& title) = 0;

    // Strokes the keys (keysym names: KP_7, Tab, ...; on X11 also xdotool's chords such as
    // alt+F4) one after the other to the window that has the keyboard focus, through the
    // desktop's own input path.
    [[nodiscard]] virtual bool key(const QStringList& keys) = 0;
    // Moves the pointer to `point` of the program's window and clicks the left button there.
    [[nodiscard]] virtual bool click(QPoint point) = 0;
    // The text of the clipboard; nothing while no program holds it.
    [[nodiscard]] virtual std::optional<QString> clipboard() = 0;
    // The picture of the program's window as it is on the screen.
    [[nodiscard]] virtual std::optional<QImage> screenshot() = 0;
    // The size of the program's window as it is on the screen.
    [[nodiscard]] virtual std::optional<QSize> windowSize() = 0;
    // Closes the program's window as the desktop's close button does.
    [[nodiscard]] virtual bool closeWindow() = 0;
    // The program's window as an X11 client's window, where it is one; nothing otherwise.
    [[nodiscard]] virtual std::optional<X11Window> x11Window() = 0;
    // Waits until the program has ended, and gives its exit status.
    [[nodiscard]] std::optional<int> exitStatus(int timeoutMs = exitMs);

protected:
    static constexpr int toolMs = 60000;
    static constexpr int exitMs = 20000;

    struct Finished {
        QString command;
        int exitCode = 0;
        QByteArray output;
        QString errors;
    };

    // A child that the test leaves behind when it is killed would hold on to its display.
    static void dieWithTheTest(QProcess& process);
    // Asks a helper of the desktop (a server, a window manager, an input device) to end, and kills
    // it when it does not.
    static void end(QProcess& process);

    // What the program's environment has beyond the test's own: the display, the platform.
    [[nodiscard]] virtual QProcessEnvironment programEnvironment() const = 0;
    // Waits until the program's window titled `title` is shown: its name for the desktop.
    [[nodiscard]] virtual std::optional<QString> waitForWindow(const QString& title) = 0;

    // Runs `program` on the desktop with `input` to its end, or kills it after `timeoutMs`;
    // nothing when it did not start, did not end in time or crashed.
    [[nodiscard]] std::optional<Finished> finish(const QString& program,
                                                 const QStringList& arguments,
                                                 const QByteArray& input = {},
                                                 int timeoutMs = toolMs);
    // As finish(), for a program that must succeed: its standard output.
    [[nodiscard]] std::optional<QByteArray> run(const QString& program,
                                                const QStringList& arguments,
                                                const QByteArray& input = {},
                                                int timeoutMs = toolMs);
    // The window's picture from a tool's PNG output; nothing when the tool failed or wrote no PNG.
    [[nodiscard]] std::optional<QImage> pictureOf(const std::optional<QByteArray>& png);
    // What became of the program, when it has ended: for the reason of a failure.
    [[nodiscard]] QString programState();
    bool fail(const QString& reason);

    void setRunning() { running_ = true; }
    // The environment in which the tools run, and to which the program's is added.
    QProcessEnvironment& environment() { return environment_; }
    [[nodiscard]] const QString& window() const { return window_; }

private:
    bool running_ = false;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
    QProcess program_;
    QByteArray programOutput_;
    QString window_;
    QByteArray why_;
};
