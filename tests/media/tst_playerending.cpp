// The voice prompt player ends at once whenever it is destroyed, as the window does when the
// program closes: while its sound thread loads the module and opens the device, just after a
// prompt was asked for, while one sounds, and while the thread waits for the next request.
#include "DiskAudio.h"
#include "NativePath.h"
#include "ToneFile.h"
#include "VoicePromptPlayer.h"

#include <QTest>
#include <chrono>
#include <thread>

class TestPlayerEnding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void endsAtOnceWheneverDestroyed();
};

void TestPlayerEnding::endsAtOnceWheneverDestroyed()
{
    const DiskAudio dir;
    QVERIFY(dir.isValid());
    QVERIFY((ToneFile{.leftHz = 800.0, .rightHz = 800.0, .seconds = 0.05})
                .write(dir.filePath(QStringLiteral("5.wav"))));
    const std::filesystem::path folder = nativePath(dir.path());

    // An end that hangs fails the test by its time-out; the rounds vary the moment of the end.
    constexpr int rounds = 300;
    for (int round = 0; round < rounds; ++round) {
        VoicePromptPlayer player([&folder] { return folder; });
        if (round % 3 != 0) {
            player.PlayVoicePrompt(5);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(round % 7 * 700));
    }
}

QTEST_GUILESS_MAIN(TestPlayerEnding)
#include "tst_playerending.moc"
