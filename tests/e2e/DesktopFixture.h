// A desktop of the test's own: an X server (Xvfb, on a display it picks itself) with one program
// on it, driven and read back with the user's tools. Keys and clicks are XTEST events sent by
// xdotool, the clipboard is read with xclip, the window's picture is taken with xwd, and the window
// is closed with the message a window manager sends when its close button is clicked.
//
// Every step that can fail returns false or nothing and leaves the reason in why().
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

class DesktopFixture {
public:
    // The first of the tools that the fixture cannot do without (Xvfb, xdotool) that is not
    // installed; empty when they all are.
    [[nodiscard]] static QString missingTool();

    // Starts the X server; isRunning() tells whether it came up.
    DesktopFixture();
    // Kills the program if it still runs, then the X server.
    ~DesktopFixture();

    DesktopFixture(const DesktopFixture&) = delete;
    DesktopFixture& operator=(const DesktopFixture&) = delete;
    DesktopFixture(DesktopFixture&&) = delete;
    DesktopFixture& operator=(DesktopFixture&&) = delete;

    [[nodiscard]] bool isRunning() const { return !display_.isEmpty(); }
    [[nodiscard]] const char* why() const { return why_.constData(); }

    // Starts `executable` in `workingDirectory` with `environment` added to the test's own, and
    // waits until its window titled `title` is mapped and has the keyboard focus.
    [[nodiscard]] bool startProgram(const QString& executable, const QString& workingDirectory,
                                    const QProcessEnvironment& environment, const QString& title);
    // Waits until a window titled exactly `title` is mapped, and gives it the keyboard focus.
    [[nodiscard]] bool focusWindow(const QString& title);
    // Whether a window titled exactly `title` is mapped; nothing when that cannot be told.
    [[nodiscard]] std::optional<bool> isShown(const QString& title);

    // Strokes the keys (xdotool key names) one after the other, without delay, to the window
    // that has the keyboard focus.
    [[nodiscard]] bool key(const QStringList& keys);
    // Moves the pointer to `point` of the program's window and clicks the left button there.
    [[nodiscard]] bool click(QPoint point);
    // The text of the clipboard; nothing while no program holds it.
    [[nodiscard]] std::optional<QString> clipboard();
    // The picture of the program's window as it is on the screen.
    [[nodiscard]] std::optional<QImage> screenshot();
    // Asks the program's window to close, as a window manager does.
    [[nodiscard]] bool closeWindow();
    // Waits until the program has ended, and gives its exit status.
    [[nodiscard]] std::optional<int> exitStatus();

private:
    static constexpr int toolMs = 60000;

    struct Finished {
        QString command;
        int exitCode = 0;
        QByteArray output;
        QString errors;
    };

    // Runs `program` on the display with `input` to its end, or kills it after `timeoutMs`;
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
    [[nodiscard]] std::optional<QString> waitForWindow(const QString& title);
    // What became of the program, when it has ended: for the reason of a failure.
    [[nodiscard]] QString programState();
    bool fail(const QString& reason);

    QProcess server_;
    QString display_;
    QProcessEnvironment environment_;
    QProcess program_;
    QByteArray programOutput_;
    QString window_;
    QByteArray why_;
};
