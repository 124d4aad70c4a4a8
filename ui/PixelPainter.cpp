/*
 * Moves painting into device pixels counted from the widget's rounded corner. The constructor
 * fixes area, line width and transform, through which the other methods paint. Frames and fills
 * take device pixels, while drawPicture takes logical ones and converts them itself.
 */
#include "PixelPainter.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <algorithm>
#include <cmath>

PixelPainter::PixelPainter(QWidget* widget)
    : painter_(widget)
    , ratio_(widget->devicePixelRatioF())
    , lineWidth_(std::max(1, static_cast<int>(std::floor(ratio_))))
{
    // The toolkit clips the widget to its edges rounded to device pixels; from here on, painting
    // is in device pixels from the rounded top-left corner.
    const QTransform toDevice = painter_.deviceTransform();
    const QPoint origin = toDevice.map(QPointF(0, 0)).toPoint();
    // Both corners are rounded rather than the size: edges at 4.5 and 12 become 5 and 12, so 7
    // pixels, where a width of 7.5 alone would round to 8.
    const QPoint end = toDevice.map(QPointF(widget->width(), widget->height())).toPoint();
    area_ = QRect(QPoint(0, 0), QSize(end.x() - origin.x(), end.y() - origin.y()));
    // Applied left to right: the shift to the corner, then the inverse of the scaling the painter
    // still adds afterwards, which leaves one unit per device pixel.
    painter_.setWorldTransform(QTransform::fromTranslate(origin.x(), origin.y()) *
                               toDevice.inverted());
}

void PixelPainter::drawFrame(QRect box, const QColor& topLeft, const QColor& bottomRight)
{
    const int width = lineWidth_;
    fillRect({box.left(), box.top(), box.width(), width}, topLeft);
    fillRect({box.left(), box.top(), width, box.height()}, topLeft);
    fillRect({box.left(), box.bottom() - width + 1, box.width(), width}, bottomRight);
    // QRect::right() is the last column inside, hence the + 1: in a box 10 wide from 0, a line of
    // 2 starts at 8.
    fillRect({box.right() - width + 1, box.top(), width, box.height()}, bottomRight);
}

void PixelPainter::fillRect(QRect box, const QColor& colour)
{
    painter_.fillRect(box, colour);
}

void PixelPainter::drawPicture(QRect logical, const QImage& picture)
{
    // At ratio 1.5 a picture of 12 becomes 18, and a left edge of 5 becomes 8.
    const QRect device(QPoint(toDevice(logical.left()), toDevice(logical.top())),
                       QSize(toDevice(logical.width()), toDevice(logical.height())));
    painter_.drawImage(device.topLeft(), device.size() == picture.size()
                                             ? picture
                                             : picture.scaled(device.size(), Qt::IgnoreAspectRatio,
                                                              Qt::FastTransformation));
}

int PixelPainter::toDevice(int logical) const
{
    return qRound(logical * ratio_);
}
