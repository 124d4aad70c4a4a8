#include "Pictures.h"

#include <QImage>
#include <QPixmap>
#include <QStringList>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>
#include <string_view>

// XPM is C source: the pictures are compiled in as they are drawn. QImage reads such an array
// directly, where a file or a resource would go through QImageReader, which loads every image
// format plugin of the system to ask it about the file before it reads the first picture.
#include "pictures/app_icon_32.xpm"
#include "pictures/app_icon_48.xpm"
#include "pictures/app_icon_64.xpm"
#include "pictures/enable_off.xpm"
#include "pictures/enable_on.xpm"
#include "pictures/minus.xpm"
#include "pictures/plus.xpm"
#include "pictures/reset.xpm"
#include "pictures/voice_off.xpm"
#include "pictures/voice_on.xpm"
#include "pictures/window_icon_16.xpm"
#include "pictures/window_icon_32.xpm"

namespace pictures {

namespace {
struct CompiledPicture {
    std::string_view fileName;
    std::span<const char* const> xpm;
};

constexpr std::array compiledPictures{
    CompiledPicture{"app_icon_32.xpm", std::span(app_icon_32_xpm)},
    CompiledPicture{"app_icon_48.xpm", std::span(app_icon_48_xpm)},
    CompiledPicture{"app_icon_64.xpm", std::span(app_icon_64_xpm)},
    CompiledPicture{"enable_off.xpm", std::span(enable_off_xpm)},
    CompiledPicture{"enable_on.xpm", std::span(enable_on_xpm)},
    CompiledPicture{"minus.xpm", std::span(minus_xpm)},
    CompiledPicture{"plus.xpm", std::span(plus_xpm)},
    CompiledPicture{"reset.xpm", std::span(reset_xpm)},
    CompiledPicture{"voice_off.xpm", std::span(voice_off_xpm)},
    CompiledPicture{"voice_on.xpm", std::span(voice_on_xpm)},
    CompiledPicture{"window_icon_16.xpm", std::span(window_icon_16_xpm)},
    CompiledPicture{"window_icon_32.xpm", std::span(window_icon_32_xpm)},
};

QImage imageOf(const QString& fileName)
{
    const auto* const found =
        std::ranges::find_if(compiledPictures, [&fileName](const CompiledPicture& picture) {
            return fileName == QLatin1StringView(picture.fileName.data(),
                                                 static_cast<qsizetype>(picture.fileName.size()));
        });
    Q_ASSERT_X(found != compiledPictures.end(), "pictures", qPrintable(fileName));
    QImage image(found->xpm.data());
    Q_ASSERT_X(!image.isNull(), "pictures", qPrintable(fileName));
    return image;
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
