// The ibus input method with its pinyin engine switched on, as a user who types Chinese has it:
// ibus-daemon with its in-memory configuration, on a session bus of its own, its address in a
// file of the test's own that the program is given (IBUS_ADDRESS_FILE), with no panel. Qt's ibus
// input context (QT_IM_MODULE=ibus) talks to it on X11 and on Wayland alike.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <optional>

class IbusPinyin {
public:
    // The first of the programs that the input method cannot do without that is not installed;
    // empty when they all are.
    [[nodiscard]] static QString missingTool();

    // Starts the bus and the daemon and switches the pinyin engine on; isRunning() tells whether
    // that worked.
    IbusPinyin();
    ~IbusPinyin();

    IbusPinyin(const IbusPinyin&) = delete;
    IbusPinyin& operator=(const IbusPinyin&) = delete;
    IbusPinyin(IbusPinyin&&) = delete;
    IbusPinyin& operator=(IbusPinyin&&) = delete;

    [[nodiscard]] bool isRunning() const { return running_; }
    [[nodiscard]] const char* why() const { return why_.constData(); }
    // What a program's environment needs to type through this input method.
    [[nodiscard]] QProcessEnvironment programEnvironment() const;

private:
    bool start();
    // Runs the ibus command with `arguments`: its output, or nothing when it failed.
    [[nodiscard]] std::optional<QByteArray> ibus(const QStringList& arguments);
    bool fail(const QString& reason);

    QTemporaryDir home_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
    QProcess bus_;
    QProcess daemon_;
    bool running_ = false;
    QByteArray why_;
};
