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
// the time a recorded frame reached the sink can be told. A recorder is a client of the server
// like any other: on a busy machine it may miss a period of the sink that the sink played. More
// than one recorder, each with its own recording, tell a sound that the sink broke (missing from
// every recording) from one that a recorder missed.
#pragma once

#include "PlayedSound.h"
#include "SoundFormat.h"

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
    // The null sink's format, in which its monitor is recorded.
    static constexpr SoundFormat sinkFormat{.rate = 48000, .channels = 2};

    explicit SoundServer(Kind kind, int recorders = 1);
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
    [[nodiscard]] Kind kind() const { return kind_; }

    // Nanoseconds on the clock that the recording's times use.
    [[nodiscard]] qint64 now() const { return clock_.nsecsElapsed(); }
    [[nodiscard]] int recorders() const { return static_cast<int>(recordings_.size()); }
    [[nodiscard]] PlayedSound recorded(int recording = 0) const
    {
        return PlayedSound(recordings_.at(static_cast<std::size_t>(recording)).bytes);
    }
    // When `frame` of a recording reached the sink, on now()'s clock.
    [[nodiscard]] qint64 timeOf(qsizetype frame, int recording = 0) const;
    // Of `tones`, found in that recording, those that began at the sink after `fromNs` and before
    // `untilNs`, on now()'s clock.
    [[nodiscard]] QList<PlayedSound::Tone> tonesBetween(const QList<PlayedSound::Tone>& tones,
                                                        qint64 fromNs, qint64 untilNs,
                                                        int recording = 0) const;
    // Whether any program holds a playback stream on the server that is running (not paused).
    [[nodiscard]] bool hasRunningPlaybackStream() const;
    // The server's processes, for measuring what they cost.
    [[nodiscard]] QList<qint64> processIds() const;

private:
    struct Arrival {
        qint64 at = 0;
        qsizetype bytesSoFar = 0;
    };
    struct Recording {
        QProcess* recorder = nullptr;
        QByteArray bytes;
        QList<Arrival> arrivals;
    };

    [[nodiscard]] bool startPulseAudio();
    [[nodiscard]] bool startPipeWire();
    [[nodiscard]] bool startRecorder();
    [[nodiscard]] bool startRecorder(Recording& recording);
    [[nodiscard]] bool isRecorder(const QProcess* process) const;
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
    std::vector<Recording> recordings_;
    QString error_;
};
