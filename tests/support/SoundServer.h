// A sound server of the test's own, as desktops run them, with a null sink as the only output,
// whose monitor is recorded as the sink plays it.
//
//   PulseAudio     Debian's pulseaudio, with its native protocol, the sink and suspend-on-idle;
//   PipeWire       pipewire and wireplumber on a private session bus, no pulse server;
//   PipeWirePulse  the same with pipewire-pulse, and SDL_AUDIODRIVER=pulseaudio set for the
//                  process, so that the program goes through the pulse server.
//
// It runs in the caller's XDG_RUNTIME_DIR (as-test-user gives each test a fresh one), where the
// program finds it. The recording (parec, or pw-record with PipeWire) comes through a pipe in the
// output's format; each block is stamped with the time it arrived, on the clock of now(), so that
// the time a recorded frame reached the sink can be told.
#pragma once

#include "PlayedSound.h"

#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SoundServer {
public:
    enum class Kind { PulseAudio, PipeWire, PipeWirePulse };

    explicit SoundServer(Kind kind);
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;
    SoundServer(SoundServer&&) = delete;
    SoundServer& operator=(SoundServer&&) = delete;
    ~SoundServer();

    // Starts the server, waits until its sink is the default, and starts recording; false, with
    // the reason in error(), when any of it fails.
    [[nodiscard]] bool start();
    // Ends the recording and the server, as when a desktop's sound server goes away.
    void stop();
    // Pauses the recording, which keeps the server and the recorder busy, and goes on with it.
    void stopRecording();
    [[nodiscard]] bool startRecording() { return startRecorder(); }
    [[nodiscard]] QString error() const { return error_; }

    // Nanoseconds on the clock that the recording's times use.
    [[nodiscard]] qint64 now() const { return clock_.nsecsElapsed(); }
    [[nodiscard]] PlayedSound recorded() const { return PlayedSound(recording_); }
    // When `frame` of the recording reached the sink, on now()'s clock.
    [[nodiscard]] qint64 timeOf(qsizetype frame) const;
    // Whether any program holds a playback stream on the server that is running (not paused).
    [[nodiscard]] bool hasRunningPlaybackStream() const;
    // The server's processes, for measuring what they cost.
    [[nodiscard]] QList<qint64> processIds() const;

private:
    struct Arrival {
        qint64 at = 0;
        qsizetype bytesSoFar = 0;
    };

    [[nodiscard]] bool startPulseAudio();
    [[nodiscard]] bool startPipeWire();
    [[nodiscard]] bool startRecorder();
    QProcess& launch(const QString& program, const QStringList& arguments);
    // Runs a command line tool of the server to its end; its output, or nothing when it failed.
    [[nodiscard]] std::optional<QByteArray> ask(const QString& program,
                                                const QStringList& arguments) const;
    [[nodiscard]] bool waitUntil(const QString& what, const std::function<bool()>& ready);
    [[nodiscard]] bool fail(const QString& reason);

    Kind kind_;
    QTemporaryDir dir_;
    QProcessEnvironment environment_;
    QElapsedTimer clock_;
    std::vector<std::unique_ptr<QProcess>> processes_;
    QProcess* recorder_ = nullptr;
    QByteArray recording_;
    QList<Arrival> arrivals_;
    QString error_;
};
