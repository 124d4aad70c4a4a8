/*
 * Drives the window with simulated clicks and keypad strokes, and checks both the sound that comes
 * out and the error box raised when a prompt cannot be opened. Each test builds its own
 * WindowFixture after init() has opened a new recording. The error tests connect the window's
 * errorEscaped signal to showErrorBox, then stroke keys through answeringErrorBoxes(), which
 * presses OK and hands back a SeenBox. Counts and the capture box are checked along with the box,
 * since a stroke must count even when its prompt fails.
 */
#include "Application.h"
#include "DiskAudio.h"
#include "PlayedSound.h"
#include "ToneFile.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <optional>

namespace {
constexpr int soundTimeoutMs = 20'000;
constexpr int boxPollMs = 10;
constexpr int flashEndTimeoutMs = 2000;

// What the error box showed, and what the window looked like behind it.
struct SeenBox {
    // Values are copied out of the box and the window, because OK closes the box before the test
    // compares anything.
    QString caption;
    QString text;
    // The text as drawn, which a screen reader reads too: markup in it would be rendered.
    QString shownText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QAbstractButton*>::size_type buttons = 0;
    Qt::WindowModality modality = Qt::NonModal;
    // Read while the box is still open, so this and the count show how far the stroke had got when
    // the error was reported.
    QString captureBoxText;
    QString count;
};

// Finds the label by its raw text, then returns that label's accessible name. An empty string
// comes back when no label matches, which fails a comparison with a non-empty message.
QString shownTextOf(const QMessageBox& box)
{
    for (QLabel* label : box.findChildren<QLabel*>()) {
        if (label->text() == box.text()) {
            return QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        }
    }
    return {};
}

// Runs `action`, answering with OK every error box it raises; returns what the first box showed.
std::optional<SeenBox> answeringErrorBoxes(const WindowFixture& fixture, int digit,
                                           const std::function<void()>& action)
{
    std::optional<SeenBox> seen;
    QTimer poll;
    poll.setInterval(boxPollMs);
    // The timer must be running before `action` starts: a box that runs its own event loop holds
    // `action` up until this handler, called from that loop, presses OK.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        // The cast gives null both when nothing modal is open and when the modal widget is no
        // message box; such a tick does nothing.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        // Later boxes are answered too, but leave the first one's record as it is.
        if (!seen) {
            seen = SeenBox{box->windowTitle(),
                           box->text(),
                           shownTextOf(*box),
                           box->icon(),
                           box->buttons().size(),
                           box->windowModality(),
                           fixture.captureBox()->text(),
                           fixture.countOf(digit)};
        }
        box->button(QMessageBox::Ok)->click();
    });
    poll.start();
    action();
    // Five more poll intervals, 50 ms, let a box that opens just after `action` returns be caught
    // and answered.
    QTest::qWait(5 * boxPollMs);
    return seen;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}
} // namespace

class TestVoicePrompts : public QObject {
    Q_OBJECT

    // The recording of what was played, afresh for each test case.
    std::optional<DiskAudio> output_;

private Q_SLOTS:
    void init();
    void cleanup();
    void countedStrokesSpeakTheirDigit();
    void promptThatCannotBeOpened_data();
    void promptThatCannotBeOpened();
    void noPromptFilesAtAll();
    void markupInThePromptFolderShowsAsText();
    void noSoundDevice();
};

// Qt Test calls this before each test function and each data row, so no row hears tones left by
// another.
void TestVoicePrompts::init()
{
    output_.emplace();
    QVERIFY(output_->isValid());
}

void TestVoicePrompts::cleanup()
{
    output_.reset();
}

void TestVoicePrompts::countedStrokesSpeakTheirDigit()
{
    {
        // Lives in an inner block, so the window is gone before the recording is read for the
        // final checks.
        const WindowFixture fixture;
        fixture.clickStartButton();
        // Voice off for 7 leaves its stroke counted but silent; with 8 switched off as well, only
        // the stroke of 2 should sound.
        fixture.click(fixture.button(QStringLiteral("Voice"), 7));
        fixture.click(fixture.button(QStringLiteral("Enable"), 8));
        fixture.strokeKeypad(7);
        fixture.strokeKeypad(8);
        fixture.strokeKeypad(2);
        QCOMPARE(fixture.countOf(7), u"1");
        QCOMPARE(fixture.countOf(2), u"1");
        const auto played = [this] {
            return output_->played().tones();
        };
        // Waits until the output runs 48,000 frames past the start of the last tone, at 4 bytes a
        // frame, so that a further tone would have had time to show. With a first frame of 1,000,
        // the size must exceed 196,000.
        QTRY_VERIFY_WITH_TIMEOUT(!played().isEmpty() &&
                                     output_->outputSize() >
                                         (played().back().firstFrame + 48'000) * 4,
                                 soundTimeoutMs);
    }
    const QList<PlayedSound::Tone> tones = output_->played().tones();
    QCOMPARE(tones.size(), 1);
    QVERIFY2(qAbs(tones.front().left.hz - 500.0) < 5.0,
             qPrintable(QString::number(tones.front().left.hz)));
}

void TestVoicePrompts::promptThatCannotBeOpened_data()
{
    QTest::addColumn<std::function<void(const QString&)>>("breakPrompt");
    // What the box says; %1 stands for the prompt's path.
    QTest::addColumn<QString>("boxText");

    // The lambda is wrapped in std::function because a row's values must have exactly the column's
    // type.
    QTest::newRow("missing") << std::function([](const QString& path) {
        QVERIFY(QFile::remove(path));
    }) << "Couldn't open %1: No such file or directory.";
    QTest::newRow("text file") << std::function([](const QString& path) {
        writeFile(path, "five, spoken softly\n");
    }) << "%1: it is not a WAV file.";
    QTest::newRow("empty file") << std::function([](const QString& path) { writeFile(path, {}); })
                                << "%1: the file is empty.";
    // The canonical WAV header is 44 bytes long, with the data chunk's size in its last four; 40
    // bytes end just before that size.
    QTest::newRow("truncated") << std::function([](const QString& path) {
        writeFile(path, ToneFile{}.wav().left(40));
    }) << "%1: it has no data chunk.";
    QTest::newRow("folder") << std::function([](const QString& path) {
        // The file has to go first, since a folder cannot be made under a name already taken.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
    }) << "Couldn't open %1: it is a folder, not a file.";
}

void TestVoicePrompts::promptThatCannotBeOpened()
{
    QFETCH(std::function<void(const QString&)>, breakPrompt);
    QFETCH(QString, boxText);

    const WindowFixture fixture;
    QObject::connect(&fixture.window(), &TForm_Master::errorEscaped, &fixture.window(),
                     &application::showErrorBox);
    breakPrompt(fixture.promptFile(5));
    fixture.clickStartButton();
    // Puts a 4 in the capture box, so the next stroke shows whether its character arrives before
    // or after the error.
    fixture.strokeKeypad(4);

    const std::optional<SeenBox> box =
        answeringErrorBoxes(fixture, 5, [&fixture] { fixture.strokeKeypad(5); });

    QVERIFY(box.has_value());
    QCOMPARE(box->caption, u"Quorvik (V:20160709)");
    QCOMPARE(box->text, boxText.arg(fixture.promptFile(5)));
    QCOMPARE(box->shownText, box->text);
    QCOMPARE(box->icon, QMessageBox::Critical);
    QCOMPARE(box->buttons, 1);
    QCOMPARE(box->modality, Qt::ApplicationModal);
    // The stroke of 5 is already counted while the box is open, but its character is not yet
    // typed: the capture box still reads 4, and 45 once the box is closed.
    QCOMPARE(box->count, u"1");
    QCOMPARE(box->captureBoxText, u"4");

    QCOMPARE(fixture.captureBox()->text(), u"45");
    QCOMPARE(fixture.countOf(5), u"1");
    // The key's panel returns to white some time after the stroke, so the colour is polled instead
    // of read once.
    QTRY_COMPARE_WITH_TIMEOUT(
        fixture.control(QStringLiteral("Panel_Key5"))->palette().color(QPalette::Window),
        QColor(Qt::white), flashEndTimeoutMs);
    QCOMPARE(QApplication::focusWidget(), fixture.captureBox());

    // A working prompt raises no box after a failed one. The capture box holds two characters at
    // most, so it goes from 45 to 6, then 65, then 5.
    QVERIFY(!answeringErrorBoxes(fixture, 6, [&fixture] { fixture.strokeKeypad(6); }));
    QCOMPARE(fixture.captureBox()->text(), u"6");
    QVERIFY(answeringErrorBoxes(fixture, 5, [&fixture] { fixture.strokeKeypad(5); }));
    QCOMPARE(fixture.countOf(5), u"2");

    // With the voice of 5 switched off the missing prompt no longer matters: no box appears, and
    // the count still rises to 3.
    fixture.click(fixture.button(QStringLiteral("Voice"), 5));
    QVERIFY(!answeringErrorBoxes(fixture, 5, [&fixture] { fixture.strokeKeypad(5); }));
    QCOMPARE(fixture.countOf(5), u"3");
    QCOMPARE(fixture.captureBox()->text(), u"5");
}

void TestVoicePrompts::noPromptFilesAtAll()
{
    const WindowFixture fixture;
    QObject::connect(&fixture.window(), &TForm_Master::errorEscaped, &fixture.window(),
                     &application::showErrorBox);
    for (int digit = 1; digit <= 9; ++digit) {
        QVERIFY(QFile::remove(fixture.promptFile(digit)));
    }
    fixture.clickStartButton();
    // Every digit must report its own path, and one digit's failure must not keep the next from
    // counting or from raising its box.
    for (const int digit : keypadOrder) {
        const auto box =
            answeringErrorBoxes(fixture, digit, [&fixture, digit] { fixture.strokeKeypad(digit); });
        QVERIFY(box.has_value());
        QCOMPARE(box->text, QStringLiteral("Couldn't open %1: No such file or directory.")
                                .arg(fixture.promptFile(digit)));
        QCOMPARE(fixture.countOf(digit), u"1");
    }
}

void TestVoicePrompts::markupInThePromptFolderShowsAsText()
{
    // The slash in the closing tag splits this name into two nested folders, yet the joined path
    // still reads as the whole markup string.
    const WindowFixture fixture(QStringLiteral("<b>x</b> <img src=x.png>&amp;"));
    QObject::connect(&fixture.window(), &TForm_Master::errorEscaped, &fixture.window(),
                     &application::showErrorBox);
    QVERIFY(QFile::remove(fixture.promptFile(8)));
    fixture.clickStartButton();
    const auto box = answeringErrorBoxes(fixture, 8, [&fixture] { fixture.strokeKeypad(8); });
    QVERIFY(box.has_value());
    const QString expected =
        QStringLiteral("Couldn't open %1: No such file or directory.").arg(fixture.promptFile(8));
    // Makes sure the markup really is in the path; otherwise the comparisons below would prove
    // nothing about it.
    QVERIFY(expected.contains(u"/<b>x</b> <img src=x.png>&amp;/8.wav"));
    QCOMPARE(box->text, expected);
    QCOMPARE(box->shownText, expected);
}

void TestVoicePrompts::noSoundDevice()
{
    // Set before the window is built, so SDL finds the unknown driver name whenever the window
    // opens its audio.
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    const WindowFixture fixture;
    QObject::connect(&fixture.window(), &TForm_Master::errorEscaped, &fixture.window(),
                     &application::showErrorBox);
    fixture.clickStartButton();
    const auto box = answeringErrorBoxes(fixture, 3, [&fixture] {
        for (int stroke = 0; stroke < 3; ++stroke) {
            fixture.strokeKeypad(3);
        }
    });
    // A missing sound device is silent, unlike a missing prompt: no box opens, and all three
    // strokes count. The capture box goes 3, 33, 3.
    QVERIFY(!box.has_value());
    QCOMPARE(fixture.countOf(3), u"3");
    QCOMPARE(fixture.captureBox()->text(), u"3");
}

QTEST_MAIN(TestVoicePrompts)
#include "tst_voiceprompts.moc"
