#include "TabFrameStyle.h"

#include <QImage>
#include <QPainter>
#include <QStyleOption>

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
        drawFrameInBands(option, painter, widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TabFrameStyle::drawFrameInBands(const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const
{
    const QRect frame = option->rect;
    QImage band(frame.width(), bandRows, QImage::Format_ARGB32_Premultiplied);
    for (int top = frame.top(); top <= frame.bottom(); top += bandRows) {
        const QRect bandArea = QRect(frame.left(), top, frame.width(), bandRows) & frame;
        band.fill(Qt::transparent);
        {
            QPainter bandPainter(&band);
            bandPainter.setRenderHints(painter->renderHints());
            bandPainter.translate(-bandArea.topLeft());
            // The engine shortens its lines to a clip rectangle, not to the image's edges.
            bandPainter.setClipRect(bandArea);
            QProxyStyle::drawPrimitive(PE_FrameTabWidget, option, &bandPainter, widget);
        }
        painter->drawImage(bandArea.topLeft(), band, QRect(QPoint(0, 0), bandArea.size()));
    }
}
