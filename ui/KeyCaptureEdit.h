// The capture box: an edit box that hands every key-down to the counting before the key types
// its character. An error that the key-down handling raises stops at this boundary: it is
// announced through errorEscaped() and never crosses into the toolkit's event dispatch. No input
// method composes in it: every key comes to it as the key it is.
#pragma once

#include "KeypadCapture.h"
#include "TextBox.h"

#include <functional>

class KeyCaptureEdit : public TextBox, public CaptureBox {
    Q_OBJECT

public:
    using KeyDownHandler = std::function<void(VirtualKey)>;

    KeyCaptureEdit(const QString& objectName, QWidget* parent);

    void setKeyDownHandler(KeyDownHandler handler);
    void clearText() override;

Q_SIGNALS:
    void errorEscaped(const QString& message);

protected:
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    KeyDownHandler keyDown_;
};
