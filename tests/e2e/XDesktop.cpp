/*
 * Runs a private Xvfb server, optionally with a window manager, and drives the program's window on
 * it through command-line tools and X11Window. The constructor starts the server first, because
 * the display number it reports goes into display_ and environment(), which the window manager's
 * start and the later window calls rely on. Windows are found by polling xdotool for an exact
 * title; the ids come back as decimal text and are turned into numbers for X11Window. Steps that
 * go wrong mostly record a reason through fail() and hand back false or an empty optional.
 */
#include "XDesktop.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QTest>

#include <utility>

namespace {
constexpr int serverStartMs = 20000;
constexpr int windowMs = 30000;
constexpr int settleMs = 100;

// xdotool matches titles as POSIX extended expressions; this one matches `title` alone.
QString exactTitle(const QString& title)
{
    QString pattern = QStringLiteral("^");
    for (const QChar character : title) {
        // Each character with a meaning in a pattern gets a backslash, so the title "Save (1)?"
        // becomes "^Save \(1\)\?$". Unescaped, the brackets would group and the title would not
        // match itself.
        if (QStringLiteral(".[]()*+?{}|^$\\").contains(character)) {
            pattern += u'\\';
        }
        pattern += character;
    }
    return pattern + u'$';
}

// The name serves both as the executable that missingTool() looks for and as the command that
// startWindowManager() runs. None yields an empty string, so callers rule it out first.
QString commandOf(XDesktop::WindowManager windowManager)
{
    switch (windowManager) {
    case XDesktop::WindowManager::IceWM:
        return QStringLiteral("icewm");
    case XDesktop::WindowManager::Openbox:
        return QStringLiteral("openbox");
    case XDesktop::WindowManager::None:
        break;
    }
    return {};
}
} // namespace

QString XDesktop::missingTool(WindowManager windowManager)
{
    QStringList tools{QStringLiteral("Xvfb"), QStringLiteral("xdotool"), QStringLiteral("xclip"),
                      QStringLiteral("xwd"), QStringLiteral("convert")};
    if (windowManager != WindowManager::None) {
        tools.append(commandOf(windowManager));
    }
    for (const QString& tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            return tool;
        }
    }
    return {};
}

XDesktop::XDesktop(WindowManager windowManager)
{
    dieWithTheTest(server_);
    dieWithTheTest(windowManager_);
    // The && keeps the window manager from being started without a display, and isRunning() is not
    // set unless both steps succeed.
    if (startServer() && startWindowManager(windowManager)) {
        setRunning();
    }
}

XDesktop::~XDesktop()
{
    // The window manager is a client of the server, so it is ended while its display still exists.
    end(windowManager_);
    end(server_);
}

bool XDesktop::startServer()
{
    // The server writes the number of the display it took to the descriptor named by -displayfd:
    // here its standard output.
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-noreset")});
    QByteArray number;
    const QDeadlineTimer deadline(serverStartMs);
    // The number may arrive in pieces: "9" and then "9\n" means display 99, so only the newline
    // tells that it is complete. The waits share one deadline, which bounds the whole loop at 20
    // s; a server that exits early makes the wait return false and ends the loop sooner.
    while (!number.contains('\n') &&
           server_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
        number += server_.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        return fail(QStringLiteral("Xvfb did not name its display: ") +
                    QString::fromLocal8Bit(server_.readAllStandardError()).trimmed());
    }
    display_ = u':' + QString::fromLatin1(number.trimmed());
    environment().insert(QStringLiteral("DISPLAY"), display_);
    // Inherited values would point clients at the credentials of another X server or at the
    // Wayland session the tests were started from.
    environment().remove(QStringLiteral("XAUTHORITY"));
    environment().remove(QStringLiteral("WAYLAND_DISPLAY"));
    return true;
}

bool XDesktop::startWindowManager(WindowManager windowManager)
{
    if (windowManager == WindowManager::None) {
        return true;
    }
    const QString command = commandOf(windowManager);
    windowManager_.setProcessEnvironment(environment());
    // With the channels merged, the readAll() in the failure message below also picks up what was
    // written to standard error.
    windowManager_.setProcessChannelMode(QProcess::MergedChannels);
    windowManager_.start(command, {});
    // A started process does not yet manage windows, so the display itself is asked until a window
    // manager has announced itself there.
    if (!QTest::qWaitFor([this] { return X11Window::hasWindowManager(display_); }, serverStartMs)) {
        return fail(command + QStringLiteral(" did not take over the display: ") +
                    QString::fromLocal8Bit(windowManager_.readAll()).trimmed());
    }
    return true;
}

QProcessEnvironment XDesktop::programEnvironment() const
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return environment;
}

std::optional<QString> XDesktop::waitForWindow(const QString& title)
{
    // --onlyvisible leaves out unmapped windows, such as minimised ones; focusWindow() searches
    // without it to reach those as well.
    return findWindow(title, {QStringLiteral("--onlyvisible")});
}

std::optional<QString> XDesktop::findWindow(const QString& title, const QStringList& options)
{
    // A search fails now and then while a window manager makes and destroys windows of its own
    // (a window vanishes under it): it is asked again until the window is there.
    std::optional<QString> found;
    const bool appeared = QTest::qWaitFor(
        [&] {
            const std::optional<Finished> search =
                finish(QStringLiteral("xdotool"),
                       QStringList{QStringLiteral("search")} + options +
                           QStringList{QStringLiteral("--name"), exactTitle(title)});
            // A nonzero exit code or empty output means "not yet" and leads to another try.
            // Several matches come one id per line, and the first is taken: "4194311\n6291463\n"
            // gives "4194311".
            if (search && search->exitCode == 0 && !search->output.trimmed().isEmpty()) {
                found = QString::fromLatin1(search->output.split('\n').constFirst());
            }
            return found.has_value();
        },
        windowMs);
    if (!appeared) {
        fail(QStringLiteral("no window titled \"") + title + QStringLiteral("\" appeared") +
             programState());
    }
    return found;
}

bool XDesktop::focusWindow(const QString& title)
{
    // With no window manager there is nobody to act on an activation request, so xdotool sets the
    // focus itself. X refuses the focus to a window that is not viewable, hence the wait for a
    // visible one.
    if (windowManager_.state() == QProcess::NotRunning) {
        const std::optional<QString> shown = waitForWindow(title);
        return shown && run(QStringLiteral("xdotool"),
                            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), *shown});
    }
    // A window manager shows and focuses a window, minimised or not, when a taskbar asks it to.
    const std::optional<QString> window = findWindow(title, {});
    if (!window) {
        return false;
    }
    const QByteArray id = window->toLatin1();
    if (!X11Window(display_, id.toUInt()).requestActivate()) {
        return fail(QStringLiteral("the window manager was not asked to activate ") +
                    QString::fromLatin1(id));
    }
    // The request only asks; the window manager acts on it in its own time. Both ids are decimal
    // text, so they compare as they are.
    const bool focused = QTest::qWaitFor(
        [&] {
            const std::optional<QByteArray> active =
                run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
            return active && active->trimmed() == id;
        },
        windowMs);
    if (!focused) {
        return fail(QStringLiteral("the window manager did not focus ") + QString::fromLatin1(id));
    }
    // Some window managers (openbox) let a restored window glide into its place: clicks are
    // aimed at it once it has settled there.
    std::optional<QPoint> before;
    const bool settled = QTest::qWaitFor(
        [&] {
            QTest::qWait(settleMs);
            const std::optional<QPoint> now = X11Window(display_, id.toUInt()).position();
            // The exchange yields the previous position while storing the new one. Readings of 10,
            // 20 and 20 settle at the third, and the first can never match because `before` starts
            // empty. has_value() keeps two failed readings, which compare equal, from passing as a
            // settled window.
            return std::exchange(before, now) == now && now.has_value();
        },
        windowMs);
    return settled || fail(QStringLiteral("the window did not settle in its place: ") +
                           QString::fromLatin1(id));
}

// Looks once without waiting, so callers poll it. An empty result means the search itself did not
// finish; a nonzero exit code counts as not shown.
std::optional<bool> XDesktop::isShown(const QString& title)
{
    const std::optional<Finished> search = finish(
        QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), exactTitle(title)});
    if (!search) {
        return std::nullopt;
    }
    return search->exitCode == 0;
}

bool XDesktop::key(const QStringList& keys)
{
    // All keys go in one xdotool call, in order and without its usual pause between strokes.
    // Success tells that they were sent, not that the program has handled them.
    return run(QStringLiteral("xdotool"),
               QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")} +
                   keys)
        .has_value();
}

// The point counts from the top left corner of the program's window, so it holds wherever that
// window was placed.
bool XDesktop::click(QPoint point)
{
    // The server keeps the motion and the click in the order sent; waiting for the motion
    // (--sync) would wait in vain when the pointer is already there.
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--window"), window(),
                QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"),
                QStringLiteral("1")})
        .has_value();
}

std::optional<QString> XDesktop::clipboard()
{
    const std::optional<QByteArray> text =
        run(QStringLiteral("xclip"),
            {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!text) {
        return std::nullopt;
    }
    return QString::fromUtf8(*text);
}

std::optional<QImage> XDesktop::screenshot()
{
    const std::optional<QByteArray> dump =
        run(QStringLiteral("xwd"), {QStringLiteral("-id"), window(), QStringLiteral("-silent")});
    if (!dump) {
        return std::nullopt;
    }
    // The dump is fed to convert on its standard input and comes back as PNG on its standard
    // output, so no temporary file is needed.
    return pictureOf(
        run(QStringLiteral("convert"), {QStringLiteral("xwd:-"), QStringLiteral("png:-")}, *dump));
}

std::optional<QSize> XDesktop::windowSize()
{
    return X11Window(display_, window().toUInt()).size();
}

bool XDesktop::closeWindow()
{
    const X11Window program(display_, window().toUInt());
    // The state is read at each call, so a window manager that has exited since counts as absent.
    // Success means the request went out; the program's end is awaited separately.
    const bool asked = windowManager_.state() != QProcess::NotRunning ? program.requestClose()
                                                                      : program.sendDeleteWindow();
    return asked || fail(QStringLiteral("the close request was refused"));
}

std::optional<X11Window> XDesktop::x11Window()
{
    return X11Window(display_, window().toUInt());
}

std::optional<X11Window> XDesktop::shownWindow(const QString& title)
{
    // The window found here is separate from the one window() names, so the calls aimed at the
    // main window keep their target.
    const std::optional<QString> shown = waitForWindow(title);
    if (!shown) {
        return std::nullopt;
    }
    return X11Window(display_, shown->toUInt());
}
