#include "IbusPinyin.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <tuple>

namespace {
constexpr int startMs = 30000;
constexpr int toolMs = 30000;
const QString engine = QStringLiteral("libpinyin");
const QString engineProgram = QStringLiteral("/usr/libexec/ibus-engine-libpinyin");
const QString configurationProgram = QStringLiteral("/usr/libexec/ibus-memconf");

// A helper left behind by a killed test would keep its bus and its folder.
void dieWithTheTest(QProcess& process)
{
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the system's interface.
    process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void end(QProcess& process)
{
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(toolMs)) {
            process.kill();
            process.waitForFinished(toolMs);
        }
    }
}
} // namespace

QString IbusPinyin::missingTool()
{
    for (const QString& tool : {QStringLiteral("dbus-daemon"), QStringLiteral("ibus-daemon"),
                                QStringLiteral("ibus"), engineProgram, configurationProgram}) {
        if (QStandardPaths::findExecutable(tool).isEmpty() && !QFileInfo(tool).isExecutable()) {
            return tool;
        }
    }
    return {};
}

IbusPinyin::IbusPinyin()
{
    dieWithTheTest(bus_);
    // The daemon leads a process group, which the engines that it starts join.
    daemon_.setChildProcessModifier([] {
        ::setpgid(0, 0);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the system's interface.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    running_ = start();
}

IbusPinyin::~IbusPinyin()
{
    // The engine writes the user's dictionary as it ends: the folder goes once the daemon's whole
    // group has ended.
    const auto group = static_cast<pid_t>(daemon_.processId());
    if (group > 0) {
        ::kill(-group, SIGTERM);
        if (!QTest::qWaitFor([group] { return ::kill(-group, 0) != 0; }, toolMs)) {
            qWarning("the input method's processes did not end");
        }
    }
    end(daemon_);
    end(bus_);
}

bool IbusPinyin::start()
{
    if (!home_.isValid()) {
        return fail(QStringLiteral("no folder for ibus"));
    }
    // Everything the daemon and its engine keep (the address, the engine's dictionary of the
    // user's words, the registry of engines) stays in the test's folder; the configuration is
    // the daemon's in memory, as no desktop's settings service runs here.
    const QString home = home_.path();
    environment_.insert(QStringLiteral("HOME"), home);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
        environment_.insert(QLatin1StringView(name), home + u'/' + QLatin1StringView(name));
    }
    environment_.insert(QStringLiteral("IBUS_ADDRESS_FILE"), home + QStringLiteral("/address"));
    environment_.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    environment_.remove(QStringLiteral("DISPLAY"));
    environment_.remove(QStringLiteral("WAYLAND_DISPLAY"));

    bus_.setProcessEnvironment(environment_);
    bus_.start(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"),
                QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1"),
                QStringLiteral("--address=unix:path=") + home + QStringLiteral("/bus")});
    if (!bus_.waitForStarted(startMs) || !bus_.waitForReadyRead(startMs)) {
        return fail(QStringLiteral("dbus-daemon gave no address"));
    }
    environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                        QString::fromLocal8Bit(bus_.readLine()).trimmed());

    daemon_.setProcessEnvironment(environment_);
    daemon_.setProcessChannelMode(QProcess::MergedChannels);
    daemon_.start(QStringLiteral("ibus-daemon"),
                  {QStringLiteral("--panel=disable"), QStringLiteral("--emoji-extension=disable"),
                   QStringLiteral("--config=") + configurationProgram});
    if (!daemon_.waitForStarted(startMs)) {
        return fail(QStringLiteral("ibus-daemon did not start: ") + daemon_.errorString());
    }
    // The engine takes a while to start the first time, building the user's dictionary: it is
    // asked for until the daemon names it as the engine in use.
    const bool switchedOn = QTest::qWaitFor(
        [this] {
            if (daemon_.state() == QProcess::NotRunning) {
                return true;
            }
            std::ignore = ibus({QStringLiteral("engine"), engine});
            const std::optional<QByteArray> current = ibus({QStringLiteral("engine")});
            return current && current->trimmed() == engine.toLatin1();
        },
        startMs);
    if (daemon_.state() == QProcess::NotRunning) {
        return fail(QStringLiteral("ibus-daemon ended, saying: ") +
                    QString::fromLocal8Bit(daemon_.readAll()).trimmed());
    }
    return switchedOn || fail(QStringLiteral("ibus did not switch to its pinyin engine: ") +
                              QString::fromLocal8Bit(daemon_.readAll()).trimmed());
}

std::optional<QByteArray> IbusPinyin::ibus(const QStringList& arguments)
{
    QProcess command;
    dieWithTheTest(command);
    command.setProcessEnvironment(environment_);
    command.start(QStringLiteral("ibus"), arguments);
    if (!command.waitForFinished(toolMs) || command.exitStatus() != QProcess::NormalExit ||
        command.exitCode() != 0) {
        command.kill();
        command.waitForFinished(toolMs);
        return std::nullopt;
    }
    return command.readAllStandardOutput();
}

QProcessEnvironment IbusPinyin::programEnvironment() const
{
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QT_IM_MODULE"), QStringLiteral("ibus"));
    for (const char* name : {"IBUS_ADDRESS_FILE", "DBUS_SESSION_BUS_ADDRESS"}) {
        environment.insert(QLatin1StringView(name), environment_.value(QLatin1StringView(name)));
    }
    return environment;
}

bool IbusPinyin::fail(const QString& reason)
{
    why_ = reason.toLocal8Bit();
    return false;
}
