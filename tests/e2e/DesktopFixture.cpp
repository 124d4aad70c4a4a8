/*
 * Runs the program under test and the tools around it as child processes, and turns what goes
 * wrong with them into one reason text. startProgram() starts the program, then relies on the
 * subclass to find its window and focus it. Tools go through finish(), which accepts any exit
 * code, or through run(), which insists on 0. A tool's timeout or nonzero exit also gets
 * programState() appended, so the reason shows when the program itself has ended.
 */
#include "DesktopFixture.h"

#include <sys/prctl.h>

#include <csignal>

DesktopFixture::DesktopFixture()
{
    dieWithTheTest(program_);
}

DesktopFixture::~DesktopFixture()
{
    if (program_.state() != QProcess::NotRunning) {
        program_.kill();
        program_.waitForFinished(exitMs);
    }
}

// Has to come before start(): the modifier runs in the child between fork and exec, and the death
// signal requested there stays in force for the program then executed.
void DesktopFixture::dieWithTheTest(QProcess& process)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the system's interface.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void DesktopFixture::end(QProcess& process)
{
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(exitMs)) {
            process.kill();
            process.waitForFinished(exitMs);
        }
    }
}

bool DesktopFixture::startProgram(const QString& executable, const QString& workingDirectory,
                                  const QProcessEnvironment& environment, const QString& title)
{
    // Later inserts win: a variable set in all three places ends up with the caller's value, then
    // the subclass's, then the desktop's.
    QProcessEnvironment merged = environment_;
    merged.insert(programEnvironment());
    merged.insert(environment);
    // What the desktop's own environment leaves out stays out.
    for (const QString& name :
         {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
          QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("QT_IM_MODULE")}) {
        // value() is empty for a missing and for an empty variable alike, so a subclass or caller
        // can unset DISPLAY by inserting it empty.
        if (merged.value(name).isEmpty()) {
            merged.remove(name);
        }
    }
    program_.setProcessEnvironment(merged);
    program_.setWorkingDirectory(workingDirectory);
    program_.setProcessChannelMode(QProcess::MergedChannels);
    program_.start(executable, {});
    if (!program_.waitForStarted(toolMs)) {
        return fail(executable + QStringLiteral(" did not start: ") + program_.errorString());
    }
    const std::optional<QString> shown = waitForWindow(title);
    if (!shown) {
        return false;
    }
    // Stored before focusWindow() runs, so window() already gives the new window there.
    window_ = *shown;
    return focusWindow(title);
}

std::optional<int> DesktopFixture::exitStatus(int timeoutMs)
{
    if (!program_.waitForFinished(timeoutMs)) {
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
    // Closing the channel gives the tool end-of-file, without which one that reads its input to
    // the end would wait until the timeout.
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
    // A tool that exits with 1 is still a result for finish(); here it becomes a failure that
    // quotes its standard error.
    if (finished->exitCode != 0) {
        fail(finished->command + QStringLiteral(" failed: ") + finished->errors + programState());
        return std::nullopt;
    }
    return std::move(finished->output);
}

QString DesktopFixture::programState()
{
    const bool started = !program_.program().isEmpty();
    // waitForFinished(0) doesn't block; it lets QProcess notice an exit that no event loop has
    // processed yet. A program never started, or still running, adds nothing to the reason.
    if (!started || (program_.state() != QProcess::NotRunning && !program_.waitForFinished(0))) {
        return {};
    }
    // readAll() drains the buffer, so the output is accumulated for a second failure to quote in
    // full.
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

std::optional<QImage> DesktopFixture::pictureOf(const std::optional<QByteArray>& png)
{
    // No new reason is set here, which keeps the one that the failed tool left.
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
