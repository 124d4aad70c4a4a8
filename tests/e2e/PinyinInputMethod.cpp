#include "PinyinInputMethod.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <tuple>

namespace {
constexpr int startMs = 30000;
constexpr int toolMs = 30000;
const QString ibusEngine = QStringLiteral("libpinyin");
const QString ibusEngineProgram = QStringLiteral("/usr/libexec/ibus-engine-libpinyin");
const QString ibusConfiguration = QStringLiteral("/usr/libexec/ibus-memconf");
// The fcitx5 addon of pinyin, which fcitx5-chinese-addons installs.
const QString fcitx5Pinyin = QStringLiteral("/usr/share/fcitx5/addon/pinyin.conf");

// fcitx5's input methods: the keyboard and pinyin, pinyin the one in use, and on in every window
// from the start, as a user who names things in Chinese keeps it.
const char* const fcitx5Profile = "[Groups/0]\n"
                                  "Name=Default\n"
                                  "Default Layout=us\n"
                                  "DefaultIM=pinyin\n"
                                  "[Groups/0/Items/0]\n"
                                  "Name=keyboard-us\n"
                                  "Layout=\n"
                                  "[Groups/0/Items/1]\n"
                                  "Name=pinyin\n"
                                  "Layout=\n"
                                  "[GroupOrder]\n"
                                  "0=Default\n";
const char* const fcitx5Configuration = "[Behavior]\n"
                                        "ActiveByDefault=True\n"
                                        "ShareInputState=All\n";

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

bool writeFile(const QString& path, const char* text)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
           file.write(text) == static_cast<qint64>(qstrlen(text));
}
} // namespace

QString PinyinInputMethod::missingTool(Kind kind)
{
    const QStringList tools =
        kind == Kind::Ibus
            ? QStringList{QStringLiteral("ibus-daemon"), QStringLiteral("ibus"), ibusEngineProgram,
                          ibusConfiguration}
            : QStringList{QStringLiteral("fcitx5"), QStringLiteral("fcitx5-remote"), fcitx5Pinyin};
    for (const QString& tool : QStringList{QStringLiteral("dbus-daemon")} + tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty() && !QFileInfo::exists(tool)) {
            return tool;
        }
    }
    return {};
}

PinyinInputMethod::PinyinInputMethod(Kind kind, const QProcessEnvironment& session)
    : kind_(kind)
{
    dieWithTheTest(bus_);
    // The daemon leads a process group, which the engines that it starts join.
    daemon_.setChildProcessModifier([] {
        ::setpgid(0, 0);
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-vararg): the system's interface.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
    running_ = start(session);
}

PinyinInputMethod::~PinyinInputMethod()
{
    // The engines write the user's dictionary as they end: the folder goes once the daemon's
    // whole group has ended.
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

bool PinyinInputMethod::start(const QProcessEnvironment& session)
{
    if (!home_.isValid()) {
        return fail(QStringLiteral("no folder for the input method"));
    }
    // Everything the input method keeps (its address, its configuration, the dictionary of the
    // user's words) stays in the test's folder. It knows no display but the compositor's whose
    // own it is: else it hears of keys from the program alone.
    const QString home = home_.path();
    environment_.insert(QStringLiteral("HOME"), home);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
        environment_.insert(QLatin1StringView(name), home + u'/' + QLatin1StringView(name));
    }
    environment_.remove(QStringLiteral("DISPLAY"));
    environment_.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment_.insert(session);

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
    daemon_.setProcessChannelMode(QProcess::MergedChannels);
    return kind_ == Kind::Ibus ? startIbus() : startFcitx5();
}

bool PinyinInputMethod::startIbus()
{
    // No desktop's settings service runs here: the configuration is ibus's own, in memory.
    environment_.insert(QStringLiteral("IBUS_ADDRESS_FILE"),
                        home_.filePath(QStringLiteral("ibus-address")));
    environment_.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
    daemon_.setProcessEnvironment(environment_);
    daemon_.start(QStringLiteral("ibus-daemon"),
                  {QStringLiteral("--panel=disable"), QStringLiteral("--emoji-extension=disable"),
                   QStringLiteral("--config=") + ibusConfiguration});
    // The engine takes a while to start the first time, building the user's dictionary: it is
    // asked for until the daemon names it as the engine in use.
    return waitUntil(
        [this] {
            std::ignore = run(QStringLiteral("ibus"), {QStringLiteral("engine"), ibusEngine});
            const std::optional<QByteArray> current =
                run(QStringLiteral("ibus"), {QStringLiteral("engine")});
            return current && current->trimmed() == ibusEngine.toLatin1();
        },
        QStringLiteral("ibus did not switch to its pinyin engine"));
}

bool PinyinInputMethod::startFcitx5()
{
    const QString configuration = environment_.value(QStringLiteral("XDG_CONFIG_HOME"));
    if (!writeFile(configuration + QStringLiteral("/fcitx5/profile"), fcitx5Profile) ||
        !writeFile(configuration + QStringLiteral("/fcitx5/config"), fcitx5Configuration)) {
        return fail(QStringLiteral("cannot write fcitx5's configuration"));
    }
    daemon_.setProcessEnvironment(environment_);
    daemon_.start(QStringLiteral("fcitx5"), {});
    return waitUntil(
        [this] {
            const std::optional<QByteArray> current =
                run(QStringLiteral("fcitx5-remote"), {QStringLiteral("-n")});
            return current && current->trimmed() == "pinyin";
        },
        QStringLiteral("fcitx5 did not take up pinyin"));
}

bool PinyinInputMethod::waitUntil(const std::function<bool()>& ready, const QString& what)
{
    if (!daemon_.waitForStarted(startMs)) {
        return fail(daemon_.program() + QStringLiteral(" did not start: ") + daemon_.errorString());
    }
    const bool done = QTest::qWaitFor(
        [&] { return daemon_.state() == QProcess::NotRunning || ready(); }, startMs);
    if (daemon_.state() == QProcess::NotRunning) {
        return fail(daemon_.program() + QStringLiteral(" ended, saying: ") +
                    QString::fromLocal8Bit(daemon_.readAll()).trimmed());
    }
    return done ||
           fail(what + QStringLiteral(": ") + QString::fromLocal8Bit(daemon_.readAll()).trimmed());
}

std::optional<QByteArray> PinyinInputMethod::run(const QString& program,
                                                 const QStringList& arguments)
{
    QProcess command;
    dieWithTheTest(command);
    command.setProcessEnvironment(environment_);
    command.start(program, arguments);
    if (!command.waitForFinished(toolMs) || command.exitStatus() != QProcess::NormalExit ||
        command.exitCode() != 0) {
        command.kill();
        command.waitForFinished(toolMs);
        return std::nullopt;
    }
    return command.readAllStandardOutput();
}

QProcessEnvironment PinyinInputMethod::programEnvironment() const
{
    QProcessEnvironment environment;
    if (kind_ == Kind::Fcitx5OfTheCompositor) {
        // An empty value, which the desktop leaves out.
        environment.insert(QStringLiteral("QT_IM_MODULE"), QString());
        return environment;
    }
    environment.insert(QStringLiteral("QT_IM_MODULE"),
                       kind_ == Kind::Ibus ? QStringLiteral("ibus") : QStringLiteral("fcitx"));
    for (const char* name : {"IBUS_ADDRESS_FILE", "DBUS_SESSION_BUS_ADDRESS"}) {
        if (environment_.contains(QLatin1StringView(name))) {
            environment.insert(QLatin1StringView(name),
                               environment_.value(QLatin1StringView(name)));
        }
    }
    return environment;
}

bool PinyinInputMethod::fail(const QString& reason)
{
    why_ = reason.toLocal8Bit();
    return false;
}
