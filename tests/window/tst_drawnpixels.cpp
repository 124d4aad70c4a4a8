// What the window draws, measured in device pixels of its picture: the colours it is laid out
// with, the frames and lines, and the button pictures. Run at device pixel ratios 1, 1.5 and 2
// (QT_SCALE_FACTOR), where every line must still show and every picture stay crisp.

#include "WindowFixture.h"

#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace {
const QColor white(0xFF, 0xFF, 0xFF);
const QColor black(0x00, 0x00, 0x00);
const QColor silver(0xC0, 0xC0, 0xC0);

// The window's picture, and where its controls lie in it.
class WindowPicture {
public:
    explicit WindowPicture(const WindowFixture& fixture)
        : window_(fixture.window())
        , ratio_(window_.devicePixelRatio())
        , image_(window_.grab().toImage().convertToFormat(QImage::Format_RGB32))
    {
    }

    [[nodiscard]] qreal ratio() const { return ratio_; }
    [[nodiscard]] const QImage& image() const { return image_; }
    [[nodiscard]] QColor at(QPoint devicePixel) const { return image_.pixelColor(devicePixel); }

    // The device pixels that `widget` covers: its edges rounded to whole device pixels.
    [[nodiscard]] QRect deviceRect(const QWidget* widget) const
    {
        const QRect inWindow(widget->mapTo(&window_, QPoint(0, 0)), widget->size());
        const auto device = [this](int logical) {
            return qRound(logical * ratio_);
        };
        return {QPoint(device(inWindow.left()), device(inWindow.top())),
                QPoint(device(inWindow.right() + 1) - 1, device(inWindow.bottom() + 1) - 1)};
    }

    [[nodiscard]] QSet<QRgb> coloursIn(QRect deviceRect) const
    {
        QSet<QRgb> colours;
        for (int y = deviceRect.top(); y <= deviceRect.bottom(); ++y) {
            for (int x = deviceRect.left(); x <= deviceRect.right(); ++x) {
                colours.insert(image_.pixel(x, y) & RGB_MASK);
            }
        }
        return colours;
    }

private:
    QWidget& window_;
    qreal ratio_;
    QImage image_;
};

// The system colours that the window is laid out with.
QColor face(const WindowFixture& fixture)
{
    return fixture.window().palette().color(QPalette::Button);
}
} // namespace

class TestDrawnPixels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutScalesInProportion();
    void faceAndFills_data();
    void faceAndFills();
    void textColours();
    void picturesStayCrisp();
    void flatButtonsShowTheTileColour_data();
    void flatButtonsShowTheTileColour();
};

void TestDrawnPixels::layoutScalesInProportion()
{
    const WindowFixture fixture;
    const WindowPicture picture(fixture);
    QCOMPARE(picture.image().size(), (QSizeF(842, 575) * picture.ratio()).toSize());
    const QRect tile = picture.deviceRect(fixture.control(QStringLiteral("Panel_Key5")));
    QCOMPARE(tile.size(), (QSizeF(200, 150) * picture.ratio()).toSize());
}

void TestDrawnPixels::faceAndFills_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("point");
    // Empty for the button face.
    QTest::addColumn<QColor>("colour");

    QTest::newRow("window, below the page") << "StatusBar_Master" << QPoint(400, 9) << QColor();
    QTest::newRow("page, right of the tiles") << "TabSheet_Counter" << QPoint(720, 100) << QColor();
    QTest::newRow("page, between tiles") << "TabSheet_Counter" << QPoint(208, 100) << QColor();
    QTest::newRow("control panel") << "Panel_Control" << QPoint(5, 75) << QColor();
    QTest::newRow("tile") << "Panel_Key5" << QPoint(150, 60) << white;
    QTest::newRow("name box") << "Edit_SampleName_Key5" << QPoint(100, 3) << white;
}

void TestDrawnPixels::faceAndFills()
{
    QFETCH(QString, control);
    QFETCH(QPoint, point);
    QFETCH(QColor, colour);

    const WindowFixture fixture;
    const WindowPicture picture(fixture);
    const QPoint inWindow = fixture.control(control)->mapTo(&fixture.window(), point);
    QCOMPARE(picture.at((QPointF(inWindow) * picture.ratio()).toPoint()),
             colour.isValid() ? colour : face(fixture));
}

// The count, the key digit and the names in the window-text colour, the tags in silver, on a
// white tile: the darkest pixel of a glyph is its colour where the glyph covers it fully, a
// little lighter where the small tags are thinner than a pixel.
void TestDrawnPixels::textColours()
{
    const WindowFixture fixture;
    fixture.click(fixture.nameBox(5));
    QTest::keyClicks(fixture.nameBox(5), QStringLiteral("Cells"));
    fixture.clickStartButton();
    fixture.strokeKeypad(4);
    const WindowPicture picture(fixture);
    const auto darkest = [&picture](const QWidget* widget) {
        const QSet<QRgb> colours = picture.coloursIn(picture.deviceRect(widget));
        return QColor(
            *std::ranges::min_element(colours, {}, [](QRgb colour) { return qGray(colour); }));
    };
    for (const QWidget* text :
         {static_cast<QWidget*>(fixture.label(QStringLiteral("TotalCount"), 5)),
          static_cast<QWidget*>(fixture.label(QStringLiteral("KeyIndicator"), 5)),
          static_cast<QWidget*>(fixture.nameBox(5)), static_cast<QWidget*>(fixture.captureBox())}) {
        QCOMPARE(darkest(text), black);
    }
    for (const QString& role : {QStringLiteral("EnableTag"), QStringLiteral("VoiceTag")}) {
        const QColor tag = darkest(fixture.label(role, 5));
        QVERIFY2(tag.red() == tag.green() && tag.green() == tag.blue() &&
                     tag.red() >= silver.red() && tag.red() <= silver.red() + 8,
                 qPrintable(role + u' ' + tag.name()));
    }
}

// Each pixel of a picture is enlarged to whole device pixels, never blended with its neighbours.
void TestDrawnPixels::picturesStayCrisp()
{
    const WindowFixture fixture;
    QToolButton* plus = fixture.button(QStringLiteral("Plus"), 5);
    const qreal ratio = plus->devicePixelRatio();
    const int size = qRound(12 * ratio);
    const QImage expected = QImage(QStringLiteral(PICTURES_DIR "/plus.xpm"))
                                .scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    // The 12 x 12 picture stands centred on the 20 x 20 button: 4 px in.
    const int inset = qRound(4 * ratio);
    const QImage shown = plus->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), (QSizeF(20, 20) * ratio).toSize());
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            QCOMPARE(shown.pixelColor(inset + x, inset + y), expected.pixelColor(x, y));
        }
    }
}

void TestDrawnPixels::flatButtonsShowTheTileColour_data()
{
    QTest::addColumn<bool>("switchedOff");
    QTest::addColumn<bool>("pressed");

    QTest::newRow("white tile, mouse over") << false << false;
    QTest::newRow("white tile, pressed") << false << true;
    QTest::newRow("black tile, mouse over") << true << false;
    QTest::newRow("black tile, pressed") << true << true;
}

// Hovered or pressed, a flat button draws a frame and its picture, nothing else: between the two
// the tile colour shows.
void TestDrawnPixels::flatButtonsShowTheTileColour()
{
    QFETCH(bool, switchedOff);
    QFETCH(bool, pressed);

    const WindowFixture fixture;
    if (switchedOff) {
        fixture.click(fixture.button(QStringLiteral("Enable"), 5));
    }
    QToolButton* reset = fixture.button(QStringLiteral("Reset"), 5);
    const QPoint middle = reset->mapTo(&fixture.window(), reset->rect().center());
    // From outside the button onto it, wherever the last test left the mouse.
    QTest::mouseMove(fixture.window().windowHandle(), QPoint(1, 1));
    QTest::mouseMove(fixture.window().windowHandle(), middle);
    if (pressed) {
        QTest::mousePress(fixture.window().windowHandle(), Qt::LeftButton, {}, middle);
    }
    QVERIFY(reset->underMouse());
    QCOMPARE(reset->isDown(), pressed);

    const WindowPicture picture(fixture);
    const QColor tile = switchedOff ? black : white;
    const QRect button = picture.deviceRect(reset);
    // Inside the frame, around the 12 x 12 picture in the middle of the 35 x 35 button.
    const int frame = std::max(1, static_cast<int>(picture.ratio()));
    const int pictureStart = qRound(11 * picture.ratio());
    for (int offset = frame; offset < pictureStart; ++offset) {
        for (const QPoint at : {QPoint(button.left() + offset, button.center().y()),
                                QPoint(button.center().x(), button.top() + offset),
                                QPoint(button.right() - offset, button.center().y()),
                                QPoint(button.center().x(), button.bottom() - offset)}) {
            QVERIFY2(picture.at(at) == tile, qPrintable(QStringLiteral("%1 at %2, %3")
                                                            .arg(picture.at(at).name())
                                                            .arg(at.x() - button.left())
                                                            .arg(at.y() - button.top())));
        }
    }
    if (pressed) {
        QTest::mouseRelease(fixture.window().windowHandle(), Qt::LeftButton, {}, middle);
    }
}

QTEST_MAIN(TestDrawnPixels)
#include "tst_drawnpixels.moc"
