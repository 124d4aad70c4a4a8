#include "EtchedLine.h"

#include "PixelPainter.h"

EtchedLine::EtchedLine(const QString& objectName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
}

// Along the bottom of the widget: the highlight line last, the shadow line above it.
void EtchedLine::paintEvent(QPaintEvent* /*event*/)
{
    PixelPainter painter(this);
    const QRect area = painter.area();
    const int line = painter.lineWidth();
    painter.fillRect({area.left(), area.bottom() - 2 * line + 1, area.width(), line},
                     palette().color(QPalette::Dark));
    painter.fillRect({area.left(), area.bottom() - line + 1, area.width(), line},
                     palette().color(QPalette::Light));
}
