/*
 * Draws only the two bevel rings; Qt has already filled the background from the palette before
 * each paint.
 */
#include "BevelPanel.h"

#include "PixelPainter.h"

BevelPanel::BevelPanel(const QString& objectName, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    setAutoFillBackground(true);
}

void BevelPanel::paintEvent(QPaintEvent* /*event*/)
{
    PixelPainter painter(this);
    const QColor highlight = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    const int line = painter.lineWidth();
    painter.drawFrame(painter.area(), highlight, shadow);
    // Inset by one line width on each side, with the two colours swapped.
    painter.drawFrame(painter.area().adjusted(line, line, -line, -line), shadow, highlight);
}
