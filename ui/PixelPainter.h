// Paints a widget in whole device pixels. At a device pixel ratio that is not whole (1.5) a line
// of the layout one pixel wide would fall across two device pixels and blur or vanish; here every
// such line is at least one full device pixel and pictures are enlarged pixel by pixel, never
// blended. Positions are device pixels from the widget's top-left corner.
#pragma once

#include <QPainter>
#include <QRect>

class QColor;
class QImage;
class QWidget;

class PixelPainter {
public:
    explicit PixelPainter(QWidget* widget);

    // The device pixels the widget covers.
    [[nodiscard]] QRect area() const { return area_; }
    // How many device pixels a line of the layout one pixel wide takes.
    [[nodiscard]] int lineWidth() const { return lineWidth_; }

    // A frame of lineWidth() along the inside of `box`: top and left in `topLeft`, then bottom and
    // right in `bottomRight`.
    void drawFrame(QRect box, const QColor& topLeft, const QColor& bottomRight);
    void fillRect(QRect box, const QColor& colour);
    // `picture` at `logical`, a rectangle of the widget in its own (logical) pixels.
    void drawPicture(QRect logical, const QImage& picture);

private:
    [[nodiscard]] int toDevice(int logical) const;

    QPainter painter_;
    qreal ratio_;
    QRect area_;
    int lineWidth_;
};
