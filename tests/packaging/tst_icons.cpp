// The installed icons are the application icon's XPMs pixel for pixel: the PNGs of the desktop,
// and the Windows icon as Qt's own .ico reader decodes it, which app/quorvik.ico must equal.

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTest>

namespace {
// The expected side of each pixel comparison. Both sides are converted to ARGB32 because QImage's
// equality also depends on the format.
QImage picture(int size)
{
    const QImage image(QStringLiteral(PICTURES_DIR "/app_icon_%1.xpm").arg(size));
    Q_ASSERT(!image.isNull());
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A file that cannot be opened gives the same empty array as an empty file, so callers must rule
// out emptiness themselves.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class TestIcons : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pngIsThePicture_data();
    void pngIsThePicture();
    void windowsIconHoldsThePicturesLargestFirst();
    void committedWindowsIconIsUpToDate();
};

void TestIcons::pngIsThePicture_data()
{
    QTest::addColumn<int>("size");
    for (const int size : {32, 48, 64}) {
        QTest::addRow("%dx%d", size, size) << size;
    }
}

void TestIcons::pngIsThePicture()
{
    QFETCH(int, size);
    // `arg` fills both places: size 48 gives the folder 48x48.
    const QImage png(QStringLiteral(ICONS_DIR "/%1x%1/" APP_ID ".png").arg(size));
    QVERIFY(!png.isNull());
    QCOMPARE(png.convertToFormat(QImage::Format_ARGB32), picture(size));
}

// Order counts as well as content: index 0 must match the 64-pixel XPM, so the same pictures in
// another order fail.
void TestIcons::windowsIconHoldsThePicturesLargestFirst()
{
    QImageReader reader(QStringLiteral(WINDOWS_ICON_BUILT), "ico");
    const QList<int> sizes{64, 48, 32};
    QCOMPARE(reader.imageCount(), sizes.size());
    for (int index = 0; index < sizes.size(); ++index) {
        QVERIFY(reader.jumpToImage(index));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), picture(sizes[index]));
    }
}

void TestIcons::committedWindowsIconIsUpToDate()
{
    const QByteArray built = contents(QStringLiteral(WINDOWS_ICON_BUILT));
    // Otherwise two unreadable icons would both be empty and compare equal.
    QVERIFY(!built.isEmpty());
    // Compares bytes, so even an icon with identical pixels fails if encoded differently.
    QVERIFY2(contents(QStringLiteral(WINDOWS_ICON_COMMITTED)) == built,
             "app/quorvik.ico differs from the XPMs: run packaging/make-windows-icon");
}

// QImage and its readers work without a QGuiApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestIcons)
#include "tst_icons.moc"
