#include "Pictures.h"

// The pictures' pixels, turned from the XPM drawings at build time: a start lays an image over
// them where they lie, where decoding the XPM text cost it 1.7 million instructions.
#include "compiled_pictures.h"

#include <QImage>
#include <QPixmap>
#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace pictures {

namespace {
// The compiled picture's pixels as they are, without a copy.
QImage imageOf(const QString& fileName)
{
    const auto* const found =
        std::ranges::find_if(compiled::pictures, [&fileName](const compiled::Picture& picture) {
            return fileName == QLatin1StringView(picture.fileName.data(),
                                                 static_cast<qsizetype>(picture.fileName.size()));
        });
    Q_ASSERT_X(found != compiled::pictures.end(), "pictures", qPrintable(fileName));
    return {reinterpret_cast<const uchar*>(found->pixels), found->width, found->height,
            found->width * static_cast<int>(sizeof(*found->pixels)), QImage::Format_RGB32};
}

// An icon drawn at several sizes: each size is served as drawn.
QIcon iconOf(std::initializer_list<const char*> fileNames)
{
    QIcon icon;
    for (const char* fileName : fileNames) {
        icon.addPixmap(QPixmap::fromImage(imageOf(QString::fromLatin1(fileName))));
    }
    return icon;
}
} // namespace

QIcon buttonPicture(const QString& fileName)
{
    QImage image = imageOf(fileName).convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == transparent) {
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
            }
        }
    }
    return {QPixmap::fromImage(image)};
}

QIcon windowIcon()
{
    return iconOf({"window_icon_16.xpm", "window_icon_32.xpm"});
}

QIcon applicationIcon()
{
    return iconOf({"app_icon_32.xpm", "app_icon_48.xpm", "app_icon_64.xpm"});
}

} // namespace pictures
