// A single-line edit box that takes text of any length: names, summaries and echoes are never cut
// short at the toolkit's default limit of 32767 characters. Its text never holds a line break:
// each one that comes in becomes a blank.
#pragma once

#include <QLineEdit>

class TextBox : public QLineEdit {
    Q_OBJECT

public:
    TextBox(const QString& objectName, QWidget* parent);
};
