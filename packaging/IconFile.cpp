#include "IconFile.h"

#include <QDataStream>
#include <QIODevice>

namespace iconfile {

namespace {
constexpr quint16 iconType = 1;
constexpr quint32 directoryHeaderSize = 6;
constexpr quint32 directoryEntrySize = 16;
constexpr quint32 bitmapHeaderSize = 40;
constexpr quint16 bitsPerPixel = 32;

// A side of 256 is written as 0 in the directory.
quint8 directorySide(int side)
{
    return static_cast<quint8>(side % largestSide);
}

// The bitmap's rows run from the bottom up: first the colours, then the mask, whose bit is set
// where the picture is fully transparent and whose rows are padded to whole 32-bit words.
QByteArray bitmapOf(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    const int maskRowBytes = (width + 31) / 32 * 4;

    QByteArray bitmap;
    QDataStream out(&bitmap, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The header's height counts the colour rows and the mask rows together.
    out << bitmapHeaderSize << qint32(width) << qint32(2 * height) << quint16(1) << bitsPerPixel
        << quint32(0) << quint32((width * 4 + maskRowBytes) * height) << qint32(0) << qint32(0)
        << quint32(0) << quint32(0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = image.pixel(x, y);
            out << quint8(qBlue(pixel)) << quint8(qGreen(pixel)) << quint8(qRed(pixel))
                << quint8(qAlpha(pixel));
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        QByteArray maskRow(maskRowBytes, '\0');
        for (int x = 0; x < width; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0) {
                maskRow[x / 8] = static_cast<char>(maskRow[x / 8] | (0x80 >> (x % 8)));
            }
        }
        out.writeRawData(maskRow.constData(), static_cast<int>(maskRow.size()));
    }
    return bitmap;
}
} // namespace

QByteArray windowsIcon(const QList<QImage>& pictures)
{
    QList<QByteArray> bitmaps;
    for (const QImage& picture : pictures) {
        bitmaps.append(bitmapOf(picture));
    }

    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const auto count = static_cast<quint16>(pictures.size());
    out << quint16(0) << iconType << count;
    auto offset = static_cast<quint32>(directoryHeaderSize + directoryEntrySize * count);
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const auto size = static_cast<quint32>(bitmaps[i].size());
        out << directorySide(pictures[i].width()) << directorySide(pictures[i].height())
            << quint8(0) << quint8(0) << quint16(1) << bitsPerPixel << size << offset;
        offset += size;
    }
    for (const QByteArray& bitmap : bitmaps) {
        out.writeRawData(bitmap.constData(), static_cast<int>(bitmap.size()));
    }
    return file;
}

} // namespace iconfile
