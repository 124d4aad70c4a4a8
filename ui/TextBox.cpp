/*
 * A QLineEdit with its length limit lifted and a validator it owns as parent.
 */
#include "TextBox.h"

#include "SingleLineValidator.h"

#include <limits>

TextBox::TextBox(const QString& objectName, QWidget* parent)
    : QLineEdit(parent)
{
    setObjectName(objectName);
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new SingleLineValidator(this));
}
