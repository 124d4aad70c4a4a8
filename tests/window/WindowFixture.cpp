/*
 * Builds a main window with its own tone files as voice prompts, finds its controls by object name
 * and sends it keys and clicks. The constructor returns only once the window is active, so keys
 * sent afterwards reach its focus. A failed step of the setup ends the whole test program through
 * qFatal, as a constructor can't report a failed check to Qt Test.
 */
#include "WindowFixture.h"

#include "NativePath.h"
#include "TabFrameStyle.h"
#include "ToneFile.h"
#include "VoicePromptPlayer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

// promptDir_ is a path inside promptRoot_, which must therefore stay declared before it.
WindowFixture::WindowFixture(const QString& promptFolder)
    : promptDir_(promptRoot_.filePath(promptFolder))
{
    // The window's style, as the program sets it.
    if (dynamic_cast<TabFrameStyle*>(QApplication::style()) == nullptr) {
        // QApplication takes ownership of the style. The test above keeps later fixtures in the
        // same program from setting it again.
        QApplication::setStyle(new TabFrameStyle);
    }
    if (!QDir().mkpath(promptDir_)) {
        qFatal("cannot make the prompt folder");
    }
    for (int digit = 1; digit <= 9; ++digit) {
        // Each digit has its own pitch, the same on both sides: 400 Hz for 1 up to 1200 Hz for 9.
        const ToneFile tone{
            .leftHz = 300.0 + 100.0 * digit, .rightHz = 300.0 + 100.0 * digit, .seconds = 0.05};
        if (!tone.write(promptFile(digit))) {
            qFatal("cannot write the test prompts");
        }
    }
    window_ = std::make_unique<TForm_Master>(
        std::make_unique<VoicePromptPlayer>([folder = nativePath(promptDir_)] { return folder; }));
    window_->show();
    if (!QTest::qWaitForWindowActive(window_.get())) {
        qFatal("the window did not become active");
    }
}

QString WindowFixture::promptFile(int digit) const
{
    return QDir(promptDir_).filePath(QStringLiteral("%1.wav").arg(digit));
}

QWidget* WindowFixture::control(const QString& objectName) const
{
    return find<QWidget>(objectName);
}

QLabel* WindowFixture::label(const QString& role, int digit) const
{
    // Role "TotalCount" and digit 7 give "Label_TotalCount_Key7"; find() ends the program if the
    // window has no such label.
    return find<QLabel>(QStringLiteral("Label_%1_Key%2").arg(role).arg(digit));
}

QToolButton* WindowFixture::button(const QString& role, int digit) const
{
    return find<QToolButton>(QStringLiteral("SpeedButton_%1_Key%2").arg(role).arg(digit));
}

QLineEdit* WindowFixture::nameBox(int digit) const
{
    return find<QLineEdit>(QStringLiteral("Edit_SampleName_Key%1").arg(digit));
}

QLineEdit* WindowFixture::captureBox() const
{
    return find<QLineEdit>(QStringLiteral("Edit_TempKeyType"));
}

QString WindowFixture::countOf(int digit) const
{
    return label(QStringLiteral("TotalCount"), digit)->text();
}

void WindowFixture::key(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    QTest::keyClick(window_->windowHandle(), key, modifiers);
}

void WindowFixture::stroke(const DesktopKey& key) const
{
    // The window dispatches a key event to its focus as it does the events the platform hands it.
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key.key, key.modifiers, key.nativeScanCode, key.nativeVirtualKey, 0,
                        key.text);
        // sendEvent delivers at once, so press and release have both been handled when stroke()
        // returns.
        QCoreApplication::sendEvent(window_->windowHandle(), &event);
    }
}

void WindowFixture::strokeKeypad(int digit) const
{
    stroke(keypadDigit(digit));
}

void WindowFixture::click(const QWidget* widget) const
{
    // The click goes to the window, so the widget's middle is converted to window coordinates; the
    // widget must lie within this window.
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(window_.get(), widget->rect().center()));
}

void WindowFixture::clickStartButton() const
{
    click(control(QStringLiteral("SpeedButton_StartCount")));
}
