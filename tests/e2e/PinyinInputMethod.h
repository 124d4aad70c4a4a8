// An input method with its pinyin engine switched on, as a user who types Chinese has it, on a
// session bus of its own, with everything it keeps in a folder of its own and no panel: ibus
// (ibus-daemon with its in-memory configuration and the libpinyin engine, its address in a file
// that the program is given), or fcitx5 (its pinyin, on from the start). The toolkit's input
// context for each (QT_IM_MODULE) talks to it over its bus on X11 and on Wayland alike. fcitx5 can
// also be the Wayland compositor's own input method, which the compositor hands the text
// fields of its programs through the text-input protocol: the program is then told of no input
// method at all.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <optional>

class PinyinInputMethod {
public:
    enum class Kind { Ibus, Fcitx5, Fcitx5OfTheCompositor };

    // The first of the programs that the input method cannot do without that is not installed;
    // empty when they all are.
    [[nodiscard]] static QString missingTool(Kind kind);

    // Starts the bus and the input method with its pinyin engine on, for fcitx5 as the
    // compositor's in the compositor's `session` (its runtime folder and display); isRunning()
    // tells whether that worked.
    explicit PinyinInputMethod(Kind kind, const QProcessEnvironment& session = {});
    ~PinyinInputMethod();

    PinyinInputMethod(const PinyinInputMethod&) = delete;
    PinyinInputMethod& operator=(const PinyinInputMethod&) = delete;
    PinyinInputMethod(PinyinInputMethod&&) = delete;
    PinyinInputMethod& operator=(PinyinInputMethod&&) = delete;

    [[nodiscard]] bool isRunning() const { return running_; }
    [[nodiscard]] const char* why() const { return why_.constData(); }
    // What a program's environment needs to type through this input method.
    [[nodiscard]] QProcessEnvironment programEnvironment() const;

private:
    bool start(const QProcessEnvironment& session);
    bool startIbus();
    bool startFcitx5();
    // Runs `program` with `arguments` in the input method's environment: its output, or nothing
    // when it failed.
    [[nodiscard]] std::optional<QByteArray> run(const QString& program,
                                                const QStringList& arguments);
    // Waits until `ready` holds, while the daemon runs.
    bool waitUntil(const std::function<bool()>& ready, const QString& what);
    bool fail(const QString& reason);

    Kind kind_;
    QTemporaryDir home_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
    QProcess bus_;
    QProcess daemon_;
    bool running_ = false;
    QByteArray why_;
};
