/*
 * Leaves raised buttons to the toolkit and paints flat ones itself through PixelPainter, choosing
 * the frame from the pressed and hover state at each paint.
 */
#include "SpeedButton.h"

#include "PixelPainter.h"

#include <QStyle>

SpeedButton::SpeedButton(Face face, const QString& objectName, QWidget* parent)
    : QToolButton(parent)
    , face_(face)
{
    setObjectName(objectName);
    setFocusPolicy(Qt::NoFocus);
    // A flat button repaints as the mouse comes and goes.
    setAutoRaise(face == Face::Flat);
    setToolButtonStyle(face == Face::Flat ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
}

void SpeedButton::paintEvent(QPaintEvent* event)
{
    if (face_ == Face::Raised) {
        QToolButton::paintEvent(event);
        return;
    }
    paintFlat();
}

void SpeedButton::paintFlat()
{
    PixelPainter painter(this);
    const QColor highlight = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    // Pressed is tested first, because the mouse is usually over a pressed button as well.
    if (isDown()) {
        painter.drawFrame(painter.area(), shadow, highlight);
    } else if (underMouse()) {
        painter.drawFrame(painter.area(), highlight, shadow);
    }
    // Asked for at ratio 1.0, so that the picture arrives in its drawn pixels and drawPicture
    // alone does the enlarging.
    const QImage picture = icon().pixmap(iconSize(), 1.0).toImage();
    painter.drawPicture(
        QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, picture.size(), rect()), picture);
}
