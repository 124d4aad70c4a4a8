// The window's style: Fusion, with the page control's frame drawn in bands.
//
// The toolkit's raster engine hands a fill of more than about a hundred spans to a pool of
// threads. The page control's frame is a box the height of the window, drawn where the page's
// opaque children leave gaps, so each of its lines is such a fill: the first paint started five
// threads and waited on them some twenty times for a few lines of pixels. Drawn onto an image
// a band of rows at a time, no fill is that long; the band is then put on the window, which
// gives the same pixels.
#pragma once

#include <QProxyStyle>

class TabFrameStyle : public QProxyStyle {
public:
    TabFrameStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

private:
    void drawFrameInBands(const QStyleOption* option, QPainter* painter,
                          const QWidget* widget) const;
};
