/*
 * Runs sway without a screen and a helper process that plays keyboard and pointer, and drives a
 * program's window through the two. Starting sway fills the shared environment() with its sockets,
 * and the input helper and the command-line tools find sway through that environment, so sway has
 * to come up first. Questions about windows are answered from the JSON tree that swaymsg prints,
 * fetched anew each time. Orders to windows go through swaymsg by container id, the number that
 * waitForWindow() returns, while keys and clicks go to the helper as lines of text that it answers
 * one by one.
 */
#include "SwayDesktop.h"
#include "EndToEnd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRect>
#include <QStandardPaths>
#include <QTest>

#include <functional>

namespace {
constexpr int startMs = 30000;
constexpr int windowMs = 30000;
// Both the configuration and the click lines take the size from here, so the two cannot drift
// apart.
constexpr QSize outputSize{1024, 768};

// Written by the shell command in sway's configuration and read back in startSway(); both sides
// must name the same path.
QString xwaylandDisplayFile(const QString& runtime)
{
    return runtime + QStringLiteral("/xwayland-display");
}

// One output of a known size, so that the virtual pointer's places are the output's pixels,
// and a note of the display that sway gives XWayland clients.
QByteArray configuration(const QString& runtime)
{
    // arg() fills only numbered places, so the %s meant for printf passes through untouched. The
    // path lands unquoted in the shell command and must hold no spaces.
    return QStringLiteral("output HEADLESS-1 resolution %1x%2 position 0 0\n"
                          "xwayland enable\n"
                          "exec sh -c 'printf %s \"$DISPLAY\" > %3'\n")
        .arg(outputSize.width())
        .arg(outputSize.height())
        .arg(xwaylandDisplayFile(runtime))
        .toUtf8();
}

// Depth first: a node is tested before its children, and tiled children before floating ones,
// which decides which of several matches is returned.
std::optional<QJsonObject> search(const QJsonObject& node,
                                  const std::function<bool(const QJsonObject&)>& matches)
{
    if (matches(node)) {
        return node;
    }
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1StringView(children)).toArray()) {
            if (std::optional<QJsonObject> found = search(child.toObject(), matches)) {
                return found;
            }
        }
    }
    return std::nullopt;
}

// A missing or non-numeric member reads as 0, so a value that is no object gives an empty
// rectangle at the origin.
QRect rectOf(const QJsonValue& value)
{
    const QJsonObject rect = value.toObject();
    return {rect.value(QStringLiteral("x")).toInt(), rect.value(QStringLiteral("y")).toInt(),
            rect.value(QStringLiteral("width")).toInt(),
            rect.value(QStringLiteral("height")).toInt()};
}
} // namespace

QString SwayDesktop::missingTool(Client client)
{
    QStringList tools{QStringLiteral("sway"), QStringLiteral("swaymsg"), QStringLiteral("wl-paste"),
                      QStringLiteral("grim")};
    if (client == Client::XWayland) {
        tools.append(QStringLiteral("Xwayland"));
    }
    for (const QString& tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            return tool;
        }
    }
    return {};
}

SwayDesktop::SwayDesktop(Client client)
    : client_(client)
{
    dieWithTheTest(sway_);
    dieWithTheTest(input_);
    // The helper is not tried when sway failed, which keeps sway's reason as the one reported.
    if (startSway() && startInput()) {
        setRunning();
    }
}

SwayDesktop::~SwayDesktop()
{
    // The helper is a client of sway, so it goes first: it sees the end of its standard input, and
    // sway is still there while it finishes.
    input_.closeWriteChannel();
    end(input_);
    end(sway_);
}

// Readiness is read from the runtime folder: sway counts as up once its Wayland socket, its IPC
// socket and the display note are all there. The folder is new for each desktop, so whatever is
// found there belongs to this sway.
bool SwayDesktop::startSway()
{
    if (!runtime_.isValid()) {
        return fail(QStringLiteral("no runtime folder for sway"));
    }
    // sway draws its outputs into shared memory made in /dev/shm; without it sway still starts,
    // but shows no window and copies no picture (a root made by debootstrap has no file system
    // there of its own).
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable()) {
        return fail(QStringLiteral("sway needs /dev/shm, which this user cannot write to"));
    }
    const QString runtime = runtime_.path();
    QFile config(runtime + QStringLiteral("/config"));
    if (!config.open(QIODevice::WriteOnly) || config.write(configuration(runtime)) < 0) {
        return fail(QStringLiteral("cannot write sway's configuration"));
    }
    // Closing flushes QFile's buffer; sway reads the file by its name and could otherwise find it
    // empty.
    config.close();

    // A reference, so what is removed and inserted here also holds for the tools run later.
    QProcessEnvironment& tools = environment();
    // These would lead to the desktop that the test itself was started from.
    for (const QString& name : {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                                QStringLiteral("SWAYSOCK"), QStringLiteral("XAUTHORITY")}) {
        tools.remove(name);
    }
    tools.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // A copy: the WLR_ settings below are for sway alone and do not reach the tools.
    QProcessEnvironment swayEnvironment = tools;
    // No screen, no input devices and no graphics card: pictures are drawn in memory.
    swayEnvironment.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    swayEnvironment.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    swayEnvironment.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    sway_.setProcessEnvironment(swayEnvironment);
    sway_.setProcessChannelMode(QProcess::MergedChannels);
    sway_.start(QStringLiteral("sway"), {QStringLiteral("-c"), config.fileName()});

    QString socket;
    QString ipc;
    const bool up = QTest::qWaitFor(
        [&] {
            const QDir folder(runtime);
            // Exactly one character may follow the dash: wayland-1 matches, wayland-1.lock does
            // not. Sockets are listed only with QDir::System.
            const QStringList sockets =
                folder.entryList({QStringLiteral("wayland-?")}, QDir::System);
            const QStringList ipcs =
                folder.entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
            if (sockets.isEmpty() || ipcs.isEmpty() ||
                !QFile::exists(xwaylandDisplayFile(runtime))) {
                return false;
            }
            // The bare name is enough here, since Wayland clients look it up in XDG_RUNTIME_DIR;
            // SWAYSOCK has to be a full path.
            socket = sockets.constFirst();
            ipc = folder.filePath(ipcs.constFirst());
            return true;
        },
        startMs);
    if (!up) {
        return fail(QStringLiteral("sway did not come up: ") +
                    QString::fromLocal8Bit(sway_.readAll()).trimmed());
    }
    tools.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
    tools.insert(QStringLiteral("SWAYSOCK"), ipc);
    QFile display(xwaylandDisplayFile(runtime));
    if (!display.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("sway named no display for XWayland"));
    }
    xwaylandDisplay_ = QString::fromLatin1(display.readAll()).trimmed();
    // The socket's file alone does not prove that sway answers, so one harmless request is made
    // over it.
    return run(QStringLiteral("swaymsg"), {QStringLiteral("-t"), QStringLiteral("get_version")})
        .has_value();
}

bool SwayDesktop::startInput()
{
    input_.setProcessEnvironment(environment());
    input_.setProcessChannelMode(QProcess::MergedChannels);
    input_.start(endToEnd::builtFile(QStringLiteral(QUORVIK_VIRTUAL_INPUT)), {});
    if (!input_.waitForStarted(startMs)) {
        return fail(QStringLiteral("virtual_input did not start: ") + input_.errorString());
    }
    // An empty line sends nothing and only waits for the greeting, so the first real command does
    // not take the greeting for its answer.
    return tellInput({});
}

// Strictly one answer per command: reading exactly one line each time keeps commands and answers
// in step.
bool SwayDesktop::tellInput(const QByteArray& line)
{
    if (!line.isEmpty()) {
        input_.write(line + '\n');
    }
    // Output may arrive in pieces, so it waits for a whole line; toolMs limits each wait, not
    // their sum.
    while (!input_.canReadLine()) {
        if (!input_.waitForReadyRead(toolMs)) {
            return fail(QStringLiteral("the virtual input devices did not answer ") +
                        QString::fromLatin1(line));
        }
    }
    const QByteArray answer = input_.readLine().trimmed();
    return answer == "ok" || answer == "ready" ||
           fail(QStringLiteral("the virtual input devices said: ") + QString::fromUtf8(answer));
}

QProcessEnvironment SwayDesktop::programEnvironment() const
{
    // Empty values are left out: a native client is started as Qt is by default, with no X
    // display and no platform named.
    QProcessEnvironment environment;
    if (client_ == Client::XWayland) {
        environment.insert(QStringLiteral("DISPLAY"), xwaylandDisplay_);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    } else {
        environment.insert(QStringLiteral("DISPLAY"), QString());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString());
    }
    return environment;
}

// Nothing is returned both when swaymsg fails and when no node matches. The result is a copy of
// the node as it was at that moment.
std::optional<QJsonObject>
SwayDesktop::findNode(const std::function<bool(const QJsonObject&)>& matches)
{
    const std::optional<QByteArray> tree =
        run(QStringLiteral("swaymsg"),
            {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
    if (!tree) {
        return std::nullopt;
    }
    return search(QJsonDocument::fromJson(*tree).object(), matches);
}

// The title must match in full, case included; if two windows share it, the first in the tree is
// taken.
std::optional<QJsonObject> SwayDesktop::findNode(const QString& title)
{
    // Windows are the nodes that belong to a client.
    return findNode([&title](const QJsonObject& node) {
        return node.value(QStringLiteral("pid")).toInt() > 0 &&
               node.value(QStringLiteral("name")).toString() == title;
    });
}

// Looks by id and not by title, so it still finds the window after the program renames it.
std::optional<QJsonObject> SwayDesktop::programNode()
{
    const qint64 id = window().toLongLong();
    std::optional<QJsonObject> node = findNode([id](const QJsonObject& each) {
        return each.value(QStringLiteral("id")).toInteger() == id;
    });
    if (!node) {
        fail(QStringLiteral("the program's window is not in sway's tree") + programState());
    }
    return node;
}

// A window that exists but is not visible yet is waited for as well. On success `node` holds the
// poll that ended the wait, so it can be read without a check.
std::optional<QString> SwayDesktop::waitForWindow(const QString& title)
{
    std::optional<QJsonObject> node;
    const bool shown = QTest::qWaitFor(
        [&] {
            node = findNode(title);
            return node && node->value(QStringLiteral("visible")).toBool();
        },
        windowMs);
    if (!shown) {
        fail(QStringLiteral("no window titled \"") + title + QStringLiteral("\" appeared") +
             programState());
        return std::nullopt;
    }
    return QString::number(node->value(QStringLiteral("id")).toInteger());
}

bool SwayDesktop::focusWindow(const QString& title)
{
    const std::optional<QString> shown = waitForWindow(title);
    if (!shown || !run(QStringLiteral("swaymsg"),
                       {QStringLiteral("[con_id=%1]").arg(*shown), QStringLiteral("focus")})) {
        return false;
    }
    // The command's success says only that sway took it; the tree is polled until it shows the
    // focus.
    const bool focused = QTest::qWaitFor(
        [&] {
            const std::optional<QJsonObject> node = findNode(title);
            return node && node->value(QStringLiteral("focused")).toBool();
        },
        windowMs);
    return focused || fail(QStringLiteral("sway did not focus \"") + title + u'"');
}

// A window that is not in the tree counts as not shown, the same as a hidden one.
std::optional<bool> SwayDesktop::isShown(const QString& title)
{
    const std::optional<QJsonObject> node = findNode(title);
    return node && node->value(QStringLiteral("visible")).toBool();
}

bool SwayDesktop::key(const QStringList& keys)
{
    return tellInput("key " + keys.join(u' ').toLatin1());
}

std::optional<QRect> SwayDesktop::programArea()
{
    const std::optional<QJsonObject> node = programNode();
    if (!node) {
        return std::nullopt;
    }
    // The window's own area lies at window_rect within the container's rect.
    const QRect container = rectOf(node->value(QStringLiteral("rect")));
    // With a container at 100,50 and a window_rect of 800x600 at 2,25, the result is 800x600 at
    // 102,75.
    return rectOf(node->value(QStringLiteral("window_rect"))).translated(container.topLeft());
}

// `point` counts from the top left of the program's own area, which is looked up for each click,
// so a moved window is still hit. With the area at 102,75, the point 10,20 is sent as "click 112
// 95 1024 768".
bool SwayDesktop::click(QPoint point)
{
    const std::optional<QRect> area = programArea();
    if (!area) {
        return false;
    }
    const QPoint at = area->topLeft() + point;
    return tellInput(QStringLiteral("click %1 %2 %3 %4")
                         .arg(at.x())
                         .arg(at.y())
                         .arg(outputSize.width())
                         .arg(outputSize.height())
                         .toLatin1());
}

std::optional<QString> SwayDesktop::clipboard()
{
    // wl-paste would otherwise add a line end that was never in the clipboard.
    const std::optional<QByteArray> text =
        run(QStringLiteral("wl-paste"), {QStringLiteral("--no-newline")});
    if (!text) {
        return std::nullopt;
    }
    return QString::fromUtf8(*text);
}

std::optional<QImage> SwayDesktop::screenshot()
{
    const std::optional<QRect> area = programArea();
    if (!area) {
        return std::nullopt;
    }
    // The form grim expects, such as "102,75 800x600"; the final "-" makes it write the picture to
    // standard output.
    const QString region = QStringLiteral("%1,%2 %3x%4")
                               .arg(area->x())
                               .arg(area->y())
                               .arg(area->width())
                               .arg(area->height());
    return pictureOf(
        run(QStringLiteral("grim"), {QStringLiteral("-g"), region, QStringLiteral("-")}));
}

std::optional<QSize> SwayDesktop::windowSize()
{
    const std::optional<QRect> area = programArea();
    if (!area) {
        return std::nullopt;
    }
    return area->size();
}

// True means that sway took the command; the window's new state has to be looked up, for example
// with isShown().
bool SwayDesktop::minimise()
{
    return run(QStringLiteral("swaymsg"), {QStringLiteral("[con_id=%1]").arg(window()),
                                           QStringLiteral("move"), QStringLiteral("scratchpad")})
        .has_value();
}

bool SwayDesktop::restore()
{
    return run(QStringLiteral("swaymsg"), {QStringLiteral("[con_id=%1]").arg(window()),
                                           QStringLiteral("scratchpad"), QStringLiteral("show")})
        .has_value();
}

void SwayDesktop::killCompositor()
{
    sway_.kill();
    sway_.waitForFinished(exitMs);
}

// Only these two, not the whole environment: PinyinInputMethod lays them over its own, where more
// variables could replace its private HOME or folders.
QProcessEnvironment SwayDesktop::session()
{
    QProcessEnvironment session;
    for (const QString& name :
         {QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("WAYLAND_DISPLAY")}) {
        session.insert(name, environment().value(name));
    }
    return session;
}

// sway's kill asks the window to close, so the program can still react to it, and the window may
// outlive this call.
bool SwayDesktop::closeWindow()
{
    return run(QStringLiteral("swaymsg"),
               {QStringLiteral("[con_id=%1]").arg(window()), QStringLiteral("kill")})
        .has_value();
}

std::optional<X11Window> SwayDesktop::x11Window()
{
    if (client_ != Client::XWayland) {
        return std::nullopt;
    }
    const std::optional<QJsonObject> node = programNode();
    if (!node) {
        return std::nullopt;
    }
    // "window" is the id on the X server, a different number from the container id that window()
    // holds.
    return X11Window(xwaylandDisplay_,
                     static_cast<std::uint32_t>(node->value(QStringLiteral("window")).toInteger()));
}
