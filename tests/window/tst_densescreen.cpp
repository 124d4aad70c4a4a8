// The window on a screen of twice the usual density (run with QT_SCALE_FACTOR=2).

#include "WindowFixture.h"

#include <QToolButton>

class TestDenseScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutScalesInProportion();
    void picturesStayCrisp();
};

void TestDenseScreen::layoutScalesInProportion()
{
    const WindowFixture fixture;
    QCOMPARE(fixture.window().devicePixelRatio(), 2.0);
    const QImage window = fixture.window().grab().toImage();
    QCOMPARE(window.size(), QSize(842, 575) * 2);

    // The middle tile's panel, edge to edge, in device pixels.
    const QWidget* panel = fixture.control(QStringLiteral("Panel_Key5"));
    const QRect inWindow(panel->mapTo(&fixture.window(), QPoint(0, 0)), panel->size());
    const QImage tile = window.copy(QRect(inWindow.topLeft() * 2, inWindow.size() * 2));
    QCOMPARE(tile.size(), QSize(400, 300));
    QCOMPARE(tile.pixelColor(200, 150), QColor(Qt::white));
}

void TestDenseScreen::picturesStayCrisp()
{
    const WindowFixture fixture;
    const QImage picture = QImage(QStringLiteral(PICTURES_DIR "/plus.xpm"))
                               .scaled(24, 24, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                               .convertToFormat(QImage::Format_RGB32);
    QToolButton* plus = fixture.button(QStringLiteral("Plus"), 5);
    QImage shown = plus->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(40, 40));
    // The 12 x 12 picture stands centred on the 20 x 20 button: 8 device pixels in.
    shown = shown.copy(8, 8, 24, 24);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            QCOMPARE(shown.pixelColor(x, y), picture.pixelColor(x, y));
        }
    }
}

QTEST_MAIN(TestDenseScreen)
#include "tst_densescreen.moc"
