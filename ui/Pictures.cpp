#include "Pictures.h"

#include <QImage>
#include <QPixmap>
#include <QStringList>

#include <initializer_list>

namespace pictures {

namespace {
// Device pixel ratios served with a whole-pixel enlargement; others pick the nearest of these.
constexpr std::initializer_list<int> crispRatios{1, 2, 3, 4};

QImage imageOf(const QString& fileName)
{
    QImage image(QStringLiteral(":/pictures/") + fileName);
    Q_ASSERT_X(!image.isNull(), "pictures", qPrintable(fileName));
    return image;
}

void addCrisp(QIcon& icon, const QImage& image)
{
    for (const int ratio : crispRatios) {
        QPixmap pixmap = QPixmap::fromImage(
            image.scaled(image.size() * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation));
        pixmap.setDevicePixelRatio(ratio);
        icon.addPixmap(pixmap);
    }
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
    QIcon icon;
    addCrisp(icon, image);
    return icon;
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
