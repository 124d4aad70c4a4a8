// The voice prompt player where no sound server answers, as in a virtual machine, a remote desktop
// or a session whose server was stopped and not restarted, on a machine without a sound card: each
// stroke tries the outputs again, so that prompts come back with the server, and a day of such
// strokes must neither grow the program nor print anything.

#include "NativePath.h"
#include "SoundServer.h"
#include "ToneFile.h"
#include "VoicePromptPlayer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <optional>

Q_DECLARE_METATYPE(std::optional<SoundServer::Kind>)

namespace {
constexpr int strokeIntervalMs = 10;

// VmRSS of this process, in KiB.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

// Standard error sent to a file for the life of this object.
class CapturedStandardError {
public:
    explicit CapturedStandardError(const QString& file)
        : saved_(dup(STDERR_FILENO))
    {
        const int into =
            open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(into, STDERR_FILENO);
        close(into);
    }
    CapturedStandardError(const CapturedStandardError&) = delete;
    CapturedStandardError& operator=(const CapturedStandardError&) = delete;
    CapturedStandardError(CapturedStandardError&&) = delete;
    CapturedStandardError& operator=(CapturedStandardError&&) = delete;
    ~CapturedStandardError()
    {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }

private:
    int saved_;
};
} // namespace

class TestWithoutSoundServer : public QObject {
    Q_OBJECT

    std::optional<QTemporaryDir> prompts_;

    [[nodiscard]] std::filesystem::path folder() const { return nativePath(prompts_->path()); }
    void strike(VoicePromptPlayer& player, int strokes, int intervalMs);

private Q_SLOTS:
    void init();
    void cleanup();

    void strokesKeepNoMemory_data();
    void strokesKeepNoMemory();
    void nothingIsPrinted();
};

void TestWithoutSoundServer::init()
{
    prompts_.emplace();
    for (int digit = 1; digit <= 9; ++digit) {
        const ToneFile prompt{.leftHz = 400.0 + 50.0 * digit, .seconds = 0.2};
        QVERIFY(prompt.write(prompts_->filePath(QStringLiteral("%1.wav").arg(digit))));
    }
    qunsetenv("SDL_AUDIODRIVER");
    const QString sessionSocket =
        qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/native");
    QVERIFY2(!QFile::exists(sessionSocket), "a server runs in the test's session");
}

void TestWithoutSoundServer::cleanup()
{
    qunsetenv("SDL_AUDIODRIVER");
    prompts_.reset();
}

void TestWithoutSoundServer::strike(VoicePromptPlayer& player, int strokes, int intervalMs)
{
    for (int stroke = 0; stroke < strokes; ++stroke) {
        player.PlayVoicePrompt(stroke % 9 + 1);
        QTest::qWait(intervalMs);
    }
}

void TestWithoutSoundServer::strokesKeepNoMemory_data()
{
    QTest::addColumn<std::optional<SoundServer::Kind>>("stopped");
    QTest::addColumn<QByteArray>("driver");
    QTest::newRow("no server") << std::optional<SoundServer::Kind>() << QByteArray();
    QTest::newRow("PulseAudio stopped")
        << std::optional(SoundServer::Kind::PulseAudio) << QByteArray();
    QTest::newRow("PipeWire stopped") << std::optional(SoundServer::Kind::PipeWire) << QByteArray();
    QTest::newRow("SDL's ALSA driver, no card")
        << std::optional<SoundServer::Kind>() << QByteArray("alsa");
}

// 1,000 strokes, each of which tries the outputs, grow the program by no more than the noise.
void TestWithoutSoundServer::strokesKeepNoMemory()
{
#ifdef __SANITIZE_ADDRESS__
    QSKIP("AddressSanitizer keeps freed memory in quarantine: resident memory tells nothing here");
#endif
    QFETCH(std::optional<SoundServer::Kind>, stopped);
    QFETCH(QByteArray, driver);
    std::optional<SoundServer> server;
    if (stopped) {
        server.emplace(*stopped);
        QVERIFY2(server->start(), qPrintable(server->error()));
    }
    if (!driver.isEmpty()) {
        qputenv("SDL_AUDIODRIVER", driver);
    }
    VoicePromptPlayer player([this] { return folder(); });
    strike(player, 3, 300);
    if (server) {
        server->stop();
    }
    strike(player, 20, strokeIntervalMs);
    QTest::qWait(500);
    const qint64 before = residentKiB();
    strike(player, 1000, strokeIntervalMs);
    QTest::qWait(500);
    const qint64 growth = residentKiB() - before;
    qInfo("VmRSS %lld KiB before, grew by %lld KiB", before, growth);
    QVERIFY2(growth <= 2048, qPrintable(QStringLiteral("grew by %1 KiB").arg(growth)));
}

// Started without a server, and through strokes, the player writes nothing to standard error.
void TestWithoutSoundServer::nothingIsPrinted()
{
    const QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("stderr"));
    {
        const CapturedStandardError captured(log);
        VoicePromptPlayer player([this] { return folder(); });
        QTest::qWait(1000);
        strike(player, 3, 300);
    }
    QFile printed(log);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    const QByteArray text = printed.readAll();
    QVERIFY2(text.isEmpty(), text.constData());
}

QTEST_GUILESS_MAIN(TestWithoutSoundServer)
#include "tst_withoutsoundserver.moc"
