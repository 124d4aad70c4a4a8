// A single-line edit box that takes text of any length: names, summaries and echoes are never cut
// short at the toolkit's default limit of 32767 characters. Its text never holds a line break:
// each one that comes in becomes a blank.
#pragma once

#include <QFont>
#include <QLineEdit>

#include <optional>

class TextBox : public QLineEdit {
    Q_OBJECT

public:
    TextBox(const QString& objectName, QWidget* parent);

    // Gives the box `font` once it has been drawn for the first time, for a box that is empty
    // until then: an empty box looks the same in any font, and a font of its own costs the
    // toolkit a font engine of its own (a match and a face) at the box's first layout, which
    // then no longer delays the window's first frame.
    void setFontAfterFirstPaint(const QFont& font);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QFont> fontAfterFirstPaint_;
};
