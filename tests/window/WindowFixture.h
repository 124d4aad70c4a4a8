// A main window as the program makes it, for driving with real key and mouse events: its voice
// prompts are short tones in a folder of the fixture's own, played through the real player.
#pragma once

#include "DesktopKeys.h"
#include "TForm_Master.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class QLabel;
class QToolButton;

class WindowFixture {
public:
    // The prompts lie in `promptFolder` (which may name nested folders) inside a folder of the
    // fixture's own.
    explicit WindowFixture(const QString& promptFolder = QStringLiteral("prompts"));

    [[nodiscard]] TForm_Master& window() const { return *window_; }
    [[nodiscard]] QString promptFile(int digit) const;

    template <typename T> [[nodiscard]] T* find(const QString& objectName) const
    {
        T* found = window_->findChild<T*>(objectName);
        if (found == nullptr) {
            qFatal("no control named %s", qPrintable(objectName));
        }
        return found;
    }
    [[nodiscard]] QWidget* control(const QString& objectName) const;
    [[nodiscard]] QLabel* label(const QString& role, int digit) const;
    [[nodiscard]] QToolButton* button(const QString& role, int digit) const;
    [[nodiscard]] QLineEdit* nameBox(int digit) const;
    [[nodiscard]] QLineEdit* captureBox() const;
    [[nodiscard]] QString countOf(int digit) const;

    // Keys and clicks enter through the window, as the windowing system delivers them: keys go
    // to whatever has the focus, clicks to whatever lies on top at the middle of `widget`.
    // key() is a key as the toolkit makes it up, with no physical key named; stroke() is one as
    // a desktop reports it, and strokeKeypad() a keypad digit with Num Lock on as the desktops of
    // this platform report it.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    void stroke(const DesktopKey& key) const;
    void strokeKeypad(int digit) const;
    void click(const QWidget* widget) const;
    void clickStartButton() const;

private:
    QTemporaryDir promptRoot_;
    QString promptDir_;
    std::unique_ptr<TForm_Master> window_;
};
