#include "DesktopFixture.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

#include <sys/prctl.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {
constexpr int serverStartMs = 20000;
constexpr int windowMs = 30000;
constexpr int exitMs = 20000;

// xdotool matches titles as POSIX extended expressions; this one matches `title` alone.
QString exactTitle(const QString& title)
{
    QString pattern = QStringLiteral("^");
    for (const QChar character : title) {
        if (QStringLiteral(".[]()*+?{}|^$\\").contains(character)) {
            pattern += u'\\';
        }
        pattern += character;
    }
    return pattern + u'$';
}

// A child that the test leaves behind when it is killed would hold on to its display.
void dieWithTheTest(QProcess& process)
{
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

struct XcbDisconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

std::optional<xcb_atom_t> atom(xcb_connection_t* connection, const char* name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(qstrlen(name)), name),
            nullptr),
        &std::free);
    if (!reply) {
        return std::nullopt;
    }
    return reply->atom;
}
} // namespace

QString DesktopFixture::missingTool()
{
    for (const QString& tool : {QStringLiteral("Xvfb"), QStringLiteral("xdotool")}) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            return tool;
        }
    }
    return {};
}

DesktopFixture::DesktopFixture()
{
    dieWithTheTest(server_);
    dieWithTheTest(program_);
    // The server writes the number of the display it took to the descriptor named by -displayfd:
    // here its standard output.
    server_.start(QStringLiteral("Xvfb"),
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                   QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-noreset")});
    QByteArray number;
    const QDeadlineTimer deadline(serverStartMs);
    while (!number.contains('\n') &&
           server_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
        number += server_.readAllStandardOutput();
    }
    if (!number.contains('\n')) {
        fail(QStringLiteral("Xvfb did not name its display: ") +
             QString::fromLocal8Bit(server_.readAllStandardError()).trimmed());
        return;
    }
    display_ = u':' + QString::fromLatin1(number.trimmed());
    environment_ = QProcessEnvironment::systemEnvironment();
    environment_.insert(QStringLiteral("DISPLAY"), display_);
    environment_.remove(QStringLiteral("XAUTHORITY"));
}

DesktopFixture::~DesktopFixture()
{
    if (program_.state() != QProcess::NotRunning) {
        program_.kill();
        program_.waitForFinished(exitMs);
    }
    if (server_.state() != QProcess::NotRunning) {
        server_.terminate();
        if (!server_.waitForFinished(exitMs)) {
            server_.kill();
            server_.waitForFinished(exitMs);
        }
    }
}

bool DesktopFixture::startProgram(const QString& executable, const QString& workingDirectory,
                                  const QProcessEnvironment& environment, const QString& title)
{
    QProcessEnvironment merged = environment_;
    merged.insert(environment);
    merged.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program_.setProcessEnvironment(merged);
    program_.setWorkingDirectory(workingDirectory);
    program_.setProcessChannelMode(QProcess::MergedChannels);
    program_.start(executable, {});
    if (!program_.waitForStarted(toolMs)) {
        return fail(executable + QStringLiteral(" did not start: ") + program_.errorString());
    }
    const std::optional<QString> window = waitForWindow(title);
    if (!window) {
        return false;
    }
    window_ = *window;
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window_})
        .has_value();
}

bool DesktopFixture::focusWindow(const QString& title)
{
    const std::optional<QString> window = waitForWindow(title);
    return window && run(QStringLiteral("xdotool"),
                         {QStringLiteral("windowfocus"), QStringLiteral("--sync"), *window});
}

std::optional<bool> DesktopFixture::isShown(const QString& title)
{
    const std::optional<Finished> search = finish(
        QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--name"), exactTitle(title)});
    if (!search) {
        return std::nullopt;
    }
    return search->exitCode == 0;
}

bool DesktopFixture::key(const QStringList& keys)
{
    return run(QStringLiteral("xdotool"),
               QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")} +
                   keys)
        .has_value();
}

bool DesktopFixture::click(QPoint point)
{
    // The server keeps the motion and the click in the order sent; waiting for the motion
    // (--sync) would wait in vain when the pointer is already there.
    return run(QStringLiteral("xdotool"),
               {QStringLiteral("mousemove"), QStringLiteral("--window"), window_,
                QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"),
                QStringLiteral("1")})
        .has_value();
}

std::optional<QString> DesktopFixture::clipboard()
{
    const std::optional<QByteArray> text =
        run(QStringLiteral("xclip"),
            {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
    if (!text) {
        return std::nullopt;
    }
    return QString::fromUtf8(*text);
}

std::optional<QImage> DesktopFixture::screenshot()
{
    const std::optional<QByteArray> dump =
        run(QStringLiteral("xwd"), {QStringLiteral("-id"), window_, QStringLiteral("-silent")});
    if (!dump) {
        return std::nullopt;
    }
    const std::optional<QByteArray> png =
        run(QStringLiteral("convert"), {QStringLiteral("xwd:-"), QStringLiteral("png:-")}, *dump);
    if (!png) {
        return std::nullopt;
    }
    QImage picture = QImage::fromData(*png, "PNG");
    if (picture.isNull()) {
        fail(QStringLiteral("the window's picture cannot be read"));
        return std::nullopt;
    }
    return picture;
}

bool DesktopFixture::closeWindow()
{
    const std::unique_ptr<xcb_connection_t, XcbDisconnect> connection(
        xcb_connect(display_.toLatin1().constData(), nullptr));
    if (xcb_connection_has_error(connection.get()) != 0) {
        return fail(QStringLiteral("cannot connect to ") + display_);
    }
    const std::optional<xcb_atom_t> protocols = atom(connection.get(), "WM_PROTOCOLS");
    const std::optional<xcb_atom_t> deleteWindow = atom(connection.get(), "WM_DELETE_WINDOW");
    if (!protocols || !deleteWindow) {
        return fail(QStringLiteral("the window manager's atoms are unknown"));
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window_.toUInt();
    message.type = *protocols;
    message.data.data32[0] = *deleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Waiting for the server's answer matters: a client that hangs up right after sending may
    // have its last requests dropped unanswered.
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(connection.get(),
                          xcb_send_event_checked(connection.get(), 0, message.window,
                                                 XCB_EVENT_MASK_NO_EVENT,
                                                 reinterpret_cast<const char*>(&message))),
        &std::free);
    if (error) {
        return fail(
            QStringLiteral("the close message was refused with error %1").arg(error->error_code));
    }
    return true;
}

std::optional<int> DesktopFixture::exitStatus()
{
    if (!program_.waitForFinished(exitMs)) {
        fail(QStringLiteral("the program still runs"));
        return std::nullopt;
    }
    if (program_.exitStatus() != QProcess::NormalExit) {
        fail(programState());
        return std::nullopt;
    }
    return program_.exitCode();
}

std::optional<DesktopFixture::Finished> DesktopFixture::finish(const QString& program,
                                                               const QStringList& arguments,
                                                               const QByteArray& input,
                                                               int timeoutMs)
{
    // The command as a failure names it: a thousand key names would drown the reason.
    const QString command = program + u' ' + arguments.mid(0, 8).join(u' ');
    QProcess process;
    dieWithTheTest(process);
    process.setProcessEnvironment(environment_);
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs)) {
        fail(command + QStringLiteral(" did not start: ") + process.errorString());
        return std::nullopt;
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(timeoutMs);
        fail(command + QStringLiteral(" did not end in time") + programState());
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        fail(command + QStringLiteral(" crashed"));
        return std::nullopt;
    }
    return Finished{.command = command,
                    .exitCode = process.exitCode(),
                    .output = process.readAllStandardOutput(),
                    .errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed()};
}

std::optional<QByteArray> DesktopFixture::run(const QString& program, const QStringList& arguments,
                                              const QByteArray& input, int timeoutMs)
{
    std::optional<Finished> finished = finish(program, arguments, input, timeoutMs);
    if (!finished) {
        return std::nullopt;
    }
    if (finished->exitCode != 0) {
        fail(finished->command + QStringLiteral(" failed: ") + finished->errors + programState());
        return std::nullopt;
    }
    return std::move(finished->output);
}

std::optional<QString> DesktopFixture::waitForWindow(const QString& title)
{
    const std::optional<QByteArray> windows =
        run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
             QStringLiteral("--name"), exactTitle(title)},
            {}, windowMs);
    if (!windows) {
        fail(QStringLiteral("no window titled \"") + title + QStringLiteral("\" appeared") +
             programState());
        return std::nullopt;
    }
    return QString::fromLatin1(windows->split('\n').constFirst());
}

QString DesktopFixture::programState()
{
    const bool started = !program_.program().isEmpty();
    if (!started || (program_.state() != QProcess::NotRunning && !program_.waitForFinished(0))) {
        return {};
    }
    programOutput_ += program_.readAll();
    const QString end = program_.exitStatus() == QProcess::CrashExit
                            ? QStringLiteral("crashed")
                            : QStringLiteral("ended with status %1").arg(program_.exitCode());
    return QStringLiteral("; the program has ") + end + QStringLiteral(", saying: ") +
           QString::fromLocal8Bit(programOutput_).trimmed();
}

bool DesktopFixture::fail(const QString& reason)
{
    why_ = reason.toLocal8Bit();
    return false;
}
