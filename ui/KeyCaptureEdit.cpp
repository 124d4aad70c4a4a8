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
