// An etched horizontal line: a shadow line over a highlight line, 1 px each.
#pragma once

#include <QWidget>

class EtchedLine : public QWidget {
    Q_OBJECT

public:
    EtchedLine(const QString& objectName, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
