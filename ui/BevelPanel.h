// A panel framed by a raised outer and a lowered inner bevel, 1 px each; its background is the
// palette's window colour, which its children show through.
#pragma once

#include <QWidget>

class BevelPanel : public QWidget {
    Q_OBJECT

public:
    BevelPanel(const QString& objectName, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
