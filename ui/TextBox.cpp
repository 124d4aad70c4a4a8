/*
 * Sets up a line edit without a practical length limit, filters its text through
 * SingleLineValidator, and can put off a font change until after the first paint.
 */
#include "TextBox.h"

#include "SingleLineValidator.h"

#include <QTimer>

#include <limits>

TextBox::TextBox(const QString& objectName, QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(objectName);
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new SingleLineValidator(this));
}

void TextBox::setFontAfterFirstPaint(const QFont& font)
{
    fontAfterFirstPaint_ = font;
}

void TextBox::paintEvent(QPaintEvent* event)
{
    QLineEdit::paintEvent(event);
    if (fontAfterFirstPaint_) {
        // Once the frame this paint belongs to has gone to the screen.
        QTimer::singleShot(0, this, [this, font = *fontAfterFirstPaint_] { setFont(font); });
        // Cleared at once so that later paints queue nothing; the timer's lambda holds its own
        // copy of the font.
        fontAfterFirstPaint_.reset();
    }
}
