// Keeps an edit box's text on one line. Whatever way text reaches the box (typed, pasted, dropped,
// entered by an input method or set), each line break in it becomes one blank, so that a name
// never splits the summary line. The cursor stays where it was in the text.
#pragma once

#include <QValidator>

class SingleLineValidator : public QValidator {
    Q_OBJECT

public:
    explicit SingleLineValidator(QObject* parent);

    State validate(QString& text, int& cursor) const override;
};
