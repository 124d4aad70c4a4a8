#include "TabFrameStyle.h"

#include <QImage>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace {
// Rows of one band: its frame lines stay well under the length the engine shares out.
constexpr int bandRows = 32;

// Whether an image drawn at `painter`'s origin gets the very pixels the painter would draw: one
// device pixel per unit, no turn or scale, and the image laid on as it is.
bool drawsImagesPixelForPixel(const QPainter& painter)
{
    return painter.transform().isIdentity() && painter.device()->devicePixelRatioF() == 1.0 &&
           painter.opacity() == 1.0 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}
} // namespace

TabFrameStyle::TabFrameStyle()
    : QProxyStyle(QStringLiteral("Fusion"))
{
}

void TabFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const
{
    if (element == PE_FrameTabWidget && !option->rect.isEmpty() &&
        drawsImagesPixelForPixel(*painter)) {
        drawInBands(element, option, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TabFrameStyle::drawInBands(PrimitiveElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const
{
    const QRect frame = option->rect;
    QImage band(frame.width(), bandRows, QImage::Format_ARGB32_Premultiplied);
    for (int top = 0; top < frame.height(); top += bandRows) {
        band.fill(Qt::transparent);
        {
            QPainter bandPainter(&band);
            bandPainter.setRenderHints(painter->renderHints());
            bandPainter.translate(-frame.left(), -(frame.top() + top));
            // The engine shortens its lines to a clip rectangle, not to the image's edges.
            bandPainter.setClipRect(
                QRect(frame.left(), frame.top() + top, frame.width(), bandRows));
            QProxyStyle::drawPrimitive(element, option, &bandPainter, widget);
        }
        painter->drawImage(QPoint(frame.left(), frame.top() + top), band,
                           QRect(0, 0, frame.width(), std::min(bandRows, frame.height() - top)));
    }
}
