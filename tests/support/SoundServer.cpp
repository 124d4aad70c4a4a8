/*
 * Runs a sound server of the test's own, with a null sink, and records what reaches that sink.
 * start() brings up the server step by step, each step waiting until the one before answers, and
 * then the recorders. Every long-lived program is owned by processes_ in launch order, which
 * stop() walks backwards. Recorder output comes in by signal while Qt waits or runs its event
 * loop, and fills each recording's bytes and arrivals, from which timeOf() dates a frame. A failed
 * step leaves its reason in error_ and the programs already launched running until stop().
 */
#include "SoundServer.h"

#include "AudioOutput.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <string_view>

namespace {
constexpr int startTimeoutMs = 20'000;
constexpr int toolTimeoutMs = 10'000;
// The PipeWire drop-in below spells the same name out in its text, so both must change together or
// the readiness checks never find the sink.
const QString sinkName = QStringLiteral("quorvik_null");

// PipeWire's null sink, made by the server itself from this drop-in of its configuration.
constexpr std::string_view pipeWireSink = R"(context.objects = [
  { factory = adapter
    args = { factory.name = support.null-audio-sink node.name = quorvik_null
             node.description = "Quorvik test sink" media.class = Audio/Sink
             audio.position = [ FL FR ] audio.rate = 48000 object.linger = true } }
]
)";

// Into a pipe, the pw-record of PipeWire 0.3 (Debian 12) writes bare samples; that of PipeWire 1.4
// (Debian 13) writes a sound file's header first (AU's) unless told --raw, which 0.3 does not know.
bool pwRecordHasRawMode()
{
    // Asked once per process and remembered, a failure to run the tool counting as no raw mode.
    // The channels are merged so that the help is found on whichever stream it is printed.
    static const bool hasRawMode = [] {
        QProcess help;
        help.setProcessChannelMode(QProcess::MergedChannels);
        help.start(QStringLiteral("pw-record"), {QStringLiteral("--help")});
        return help.waitForFinished(toolTimeoutMs) && help.readAll().contains("--raw");
    }();
    return hasRawMode;
}
} // namespace

// The number of recordings is fixed here: the recorders' signal handlers keep references to the
// elements, which must therefore not move. SDL_AUDIODRIVER is set or cleared for the calling
// process, where the player runs; environment_ was copied before that and serves only the launched
// programs.
SoundServer::SoundServer(Kind kind, int recorders)
    : kind_(kind)
    , environment_(QProcessEnvironment::systemEnvironment())
    , recordings_(static_cast<std::size_t>(recorders))
{
    clock_.start();
    // Makes PipeWire read the drop-in that startPipeWire() writes under this folder, instead of
    // the user's own configuration.
    environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
    if (kind_ == Kind::PipeWirePulse) {
        qputenv("SDL_AUDIODRIVER", "pulseaudio");
    } else {
        qunsetenv("SDL_AUDIODRIVER");
    }
}

SoundServer::~SoundServer()
{
    stop();
}

// Sound recorded before a stop() is kept, and a new start() appends to it.
bool SoundServer::start()
{
    error_.clear();
    const bool started = kind_ == Kind::PulseAudio ? startPulseAudio() : startPipeWire();
    return started && startRecorder();
}

void SoundServer::stop()
{
    // The recorder first, so that it does not see its server go; the bus last.
    for (auto last = processes_.rbegin(); last != processes_.rend(); ++last) {
        const std::unique_ptr<QProcess>& process = *last;
        process->terminate();
        // A program that ignores the polite request for 10 seconds is killed, so that none
        // outlives the server.
        if (!process->waitForFinished(toolTimeoutMs)) {
            process->kill();
            process->waitForFinished(toolTimeoutMs);
        }
    }
    // The recorders are owned by processes_; what is left in their pipes must be read, and the
    // borrowed pointers cleared, before the list is emptied.
    for (Recording& recording : recordings_) {
        if (recording.recorder != nullptr) {
            recording.bytes += recording.recorder->readAllStandardOutput();
        }
        recording.recorder = nullptr;
    }
    processes_.clear();
}

// Ends the recorders while the server runs on. A second call finds no recorder and does nothing.
void SoundServer::stopRecording()
{
    for (Recording& recording : recordings_) {
        if (recording.recorder == nullptr) {
            continue;
        }
        recording.recorder->terminate();
        recording.recorder->waitForFinished(toolTimeoutMs);
        recording.bytes += recording.recorder->readAllStandardOutput();
        // Destroys the QProcess, so it comes after the last read; it finds the entry by the
        // borrowed pointer, which is cleared only afterwards.
        std::erase_if(processes_, [&recording](const auto& process) {
            return process.get() == recording.recorder;
        });
        recording.recorder = nullptr;
    }
}

// Dates a frame by the first arrival that reaches past its first byte, counting back the playing
// time of the bytes from there to the arrival's end. At 48000 frames a second of 4 bytes, frame
// 4800 starts at byte 19200; if the arrival ended at byte 38400, the 19200 bytes between are 100
// ms, so the frame is dated 100 ms before it. Gives -1 for a frame no arrival covers.
qint64 SoundServer::timeOf(qsizetype frame, int recording) const
{
    const qsizetype byte = frame * AudioOutput::frameBytes;
    for (const Arrival& arrival : recordings_.at(static_cast<std::size_t>(recording)).arrivals) {
        if (arrival.bytesSoFar > byte) {
            const qsizetype bytesAfter = arrival.bytesSoFar - byte;
            return arrival.at - bytesAfter * 1'000'000'000LL /
                                    (qint64{AudioOutput::rate} * AudioOutput::frameBytes);
        }
    }
    return -1;
}

// Both bounds are exclusive, and a tone counts by its start alone, so one that lasts beyond
// untilNs is still included.
QList<PlayedSound::Tone> SoundServer::tonesBetween(const QList<PlayedSound::Tone>& tones,
                                                   qint64 fromNs, qint64 untilNs,
                                                   int recording) const
{
    QList<PlayedSound::Tone> between;
    for (const PlayedSound::Tone& tone : tones) {
        const qint64 at = timeOf(tone.firstFrame, recording);
        if (at > fromNs && at < untilNs) {
            between.append(tone);
        }
    }
    return between;
}

bool SoundServer::hasRunningPlaybackStream() const
{
    // A corked stream of the pulse protocol, or an inactive PipeWire stream, lets the sink rest.
    if (kind_ != Kind::PipeWire) {
        const auto inputs =
            ask(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
        // A failed query counts as a running stream, here and for PipeWire below, so that a caller
        // waiting for rest is not satisfied by a tool that did not answer.
        return !inputs || inputs->contains("Corked: no");
    }
    const auto objects = ask(QStringLiteral("pw-dump"), {});
    if (!objects) {
        return true;
    }
    const QJsonArray all = QJsonDocument::fromJson(*objects).array();
    // Both conditions are needed: the null sink is a node with a state too, but its class is
    // Audio/Sink.
    return std::any_of(all.begin(), all.end(), [](const QJsonValue& object) {
        const QJsonObject info = object[QLatin1String("info")].toObject();
        return info[QLatin1String("props")][QLatin1String("media.class")].toString() ==
                   QLatin1String("Stream/Output/Audio") &&
               info[QLatin1String("state")].toString() == QLatin1String("running");
    });
}

// The server's programs in launch order, which for PipeWire include the bus and WirePlumber; the
// recorders are left out.
QList<qint64> SoundServer::processIds() const
{
    QList<qint64> ids;
    for (const auto& process : processes_) {
        if (!isRecorder(process.get())) {
            ids.append(process->processId());
        }
    }
    return ids;
}

bool SoundServer::isRecorder(const QProcess* process) const
{
    return std::ranges::any_of(recordings_, [process](const Recording& recording) {
        return recording.recorder == process;
    });
}

bool SoundServer::startPulseAudio()
{
    // With -n no default configuration is loaded, so the modules named here are the only ones
    // asked for. The negative idle time keeps the server up while no client is connected, and the
    // last module suspends a sink left idle for a second.
    launch(QStringLiteral("pulseaudio"),
           {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
            QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
            QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"),
            QStringLiteral("-L"), QStringLiteral("module-native-protocol-unix"),
            QStringLiteral("-L"),
            QStringLiteral("module-null-sink sink_name=%1 rate=48000 channels=2").arg(sinkName),
            QStringLiteral("-L"), QStringLiteral("module-suspend-on-idle timeout=1")});
    return waitUntil(QStringLiteral("pulseaudio"), [this] {
        const auto info = ask(QStringLiteral("pactl"), {QStringLiteral("info")});
        return info && info->contains("Default Sink: " + sinkName.toUtf8());
    });
}

bool SoundServer::startPipeWire()
{
    const QString configFolder = dir_.filePath(QStringLiteral("config/pipewire/pipewire.conf.d"));
    QFile sink(configFolder + QStringLiteral("/quorvik-null-sink.conf"));
    if (!QDir().mkpath(configFolder) || !sink.open(QIODevice::WriteOnly) ||
        sink.write(pipeWireSink.data(), static_cast<qint64>(pipeWireSink.size())) !=
            static_cast<qint64>(pipeWireSink.size())) {
        return fail(QStringLiteral("cannot write PipeWire's configuration"));
    }
    // Flushes the file to disk before pipewire is launched and reads it.
    sink.close();
    // WirePlumber needs a session bus; a private one, like the desktop's.
    QProcess& bus = launch(QStringLiteral("dbus-daemon"),
                           {QStringLiteral("--session"), QStringLiteral("--nofork"),
                            QStringLiteral("--print-address=1")});
    if (!bus.waitForReadyRead(startTimeoutMs)) {
        return fail(QStringLiteral("dbus-daemon gave no address"));
    }
    // Every program launched and every tool asked from here on inherits the address, so this must
    // precede WirePlumber.
    environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                        QString::fromUtf8(bus.readLine().trimmed()));
    launch(QStringLiteral("pipewire"), {});
    if (!waitUntil(QStringLiteral("pipewire"), [this] {
            const auto nodes =
                ask(QStringLiteral("pw-cli"), {QStringLiteral("ls"), QStringLiteral("Node")});
            return nodes && nodes->contains(sinkName.toUtf8());
        })) {
        return false;
    }
    launch(QStringLiteral("wireplumber"), {});
    // The sink exists already; this waits for the session manager to have made it the default,
    // where a player that names no device ends up.
    if (!waitUntil(QStringLiteral("wireplumber"), [this] {
            const auto sink =
                ask(QStringLiteral("wpctl"),
                    {QStringLiteral("inspect"), QStringLiteral("@DEFAULT_AUDIO_SINK@")});
            return sink && sink->contains(sinkName.toUtf8());
        })) {
        return false;
    }
    if (kind_ == Kind::PipeWirePulse) {
        launch(QStringLiteral("pipewire-pulse"), {});
        return waitUntil(QStringLiteral("pipewire-pulse"), [this] {
            return ask(QStringLiteral("pactl"), {QStringLiteral("info")}).has_value();
        });
    }
    return true;
}

bool SoundServer::startRecorder()
{
    // Stops at the first recorder that fails, leaving the later ones unstarted.
    return std::ranges::all_of(recordings_,
                               [this](Recording& recording) { return startRecorder(recording); });
}

bool SoundServer::startRecorder(Recording& recording)
{
    if (kind_ == Kind::PulseAudio) {
        // A sink's monitor is the source that repeats what is played into it.
        recording.recorder = &launch(
            QStringLiteral("parec"),
            {QStringLiteral("--device=%1.monitor").arg(sinkName), QStringLiteral("--format=s16le"),
             QStringLiteral("--rate=48000"), QStringLiteral("--channels=2"),
             QStringLiteral("--latency-msec=5"), QStringLiteral("--raw")});
    } else {
        // stream.capture.sink makes the stream record from a sink instead of a source. A latency
        // of 256 samples at 48000 a second is about 5.3 ms, close to the 5 ms asked of parec.
        QStringList arguments{
            QStringLiteral("--target"),   sinkName,
            QStringLiteral("-P"),         QStringLiteral("{ stream.capture.sink = true }"),
            QStringLiteral("--latency"),  QStringLiteral("256"),
            QStringLiteral("--rate"),     QStringLiteral("48000"),
            QStringLiteral("--channels"), QStringLiteral("2"),
            QStringLiteral("--format"),   QStringLiteral("s16")};
        if (pwRecordHasRawMode()) {
            arguments.append(QStringLiteral("--raw"));
        }
        arguments.append(QStringLiteral("-"));
        recording.recorder = &launch(QStringLiteral("pw-record"), arguments);
    }
    // Whole frames only, so that the recording stays aligned across a restart.
    recording.bytes.chop(recording.bytes.size() % AudioOutput::frameBytes);
    // The recorder is also the connection's context, so the handler goes with it. Bytes are added
    // first, because the arrival notes the total including them.
    QObject::connect(recording.recorder, &QProcess::readyReadStandardOutput, recording.recorder,
                     [this, &recording] {
                         recording.bytes += recording.recorder->readAllStandardOutput();
                         recording.arrivals.append({now(), recording.bytes.size()});
                     });
    // An earlier run may have left sound here, so only growth shows that this recorder works.
    const qsizetype before = recording.bytes.size();
    return waitUntil(QStringLiteral("the recording"),
                     [&recording, before] { return recording.bytes.size() > before; });
}

// Returns without waiting for the program to start; a missing one shows up as a timeout in the
// wait that follows. The reference stays valid as processes_ grows, since the list holds pointers.
// Standard error goes to a log named after the program, which keeps it out of the recorded samples
// and lets waitUntil() quote it.
QProcess& SoundServer::launch(const QString& program, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment_);
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardErrorFile(dir_.filePath(program + QStringLiteral(".log")),
                                  QIODevice::Append);
    process->start(program, arguments);
    processes_.push_back(std::move(process));
    return *processes_.back();
}

// Runs a short-lived tool to its end, blocking up to 10 seconds. No value means that it did not
// start, finish or succeed, as distinct from an empty answer.
std::optional<QByteArray> SoundServer::ask(const QString& program,
                                           const QStringList& arguments) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment_);
    tool.start(program, arguments);
    if (!tool.waitForFinished(toolTimeoutMs) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0) {
        return std::nullopt;
    }
    return tool.readAllStandardOutput();
}

// Runs the event loop between checks, which is what lets the recorders' data arrive. `what` also
// names the log whose last 2000 bytes go into the error; where no such log opens, the message ends
// without them.
bool SoundServer::waitUntil(const QString& what, const std::function<bool()>& ready)
{
    if (QTest::qWaitFor(ready, startTimeoutMs)) {
        return true;
    }
    QFile log(dir_.filePath(what + QStringLiteral(".log")));
    const QByteArray tail =
        log.open(QIODevice::ReadOnly) ? log.readAll().right(2000) : QByteArray();
    return fail(what + QStringLiteral(" did not get ready: ") + QString::fromUtf8(tail));
}

// Returns false so that a caller can record the reason and give up in one statement.
bool SoundServer::fail(const QString& reason)
{
    error_ = reason;
    return false;
}
