#include "KeyCaptureEdit.h"

#include "VirtualKeyCode.h"

#include <QKeyEvent>

#include <exception>

KeyCaptureEdit::KeyCaptureEdit(const QString& objectName, QWidget* parent)
    : TextBox(objectName, parent)
{
}

void KeyCaptureEdit::setKeyDownHandler(KeyDownHandler handler)
{
    keyDown_ = std::move(handler);
}

void KeyCaptureEdit::clearText()
{
    // Unlike clear(), setting the text drops the undo history, which would otherwise keep every
    // stroke of a counting session.
    setText(QString());
}

QVariant KeyCaptureEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The box takes keys, not text composed from them: an input method that composed here (ibus's
    // pinyin, after a stray letter) would take the keypad strokes that follow as its choice of
    // word, and they would never reach the counting. A line edit tells the input method that it
    // takes compositions whatever its attributes say; the name boxes keep their input method.
    if (query == Qt::ImEnabled) {
        return false;
    }
    return TextBox::inputMethodQuery(query);
}

void KeyCaptureEdit::keyPressEvent(QKeyEvent* event)
{
    if (keyDown_) {
        try {
            keyDown_(virtualKeyCode(*event));
        } catch (const std::exception& error) {
            Q_EMIT errorEscaped(QString::fromUtf8(error.what()));
        }
    }
    TextBox::keyPressEvent(event);
}
