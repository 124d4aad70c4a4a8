// What the window draws, measured in device pixels of its picture: the colours it is laid out
// with, the frames and lines, and the button pictures. Run at device pixel ratios 1, 1.5 and 2
// (QT_SCALE_FACTOR), where every line must still show and every picture stay crisp.

#include "Pictures.h"
#include "WindowFixture.h"

#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {
const QColor white(0xFF, 0xFF, 0xFF);
const QColor black(0x00, 0x00, 0x00);
const QColor silver(0xC0, 0xC0, 0xC0);

// A picture as the toolkit reads it from its XPM file.
QImage drawing(const QString& fileName)
{
    const QImage image(QStringLiteral(PICTURES_DIR "/") + fileName);
    Q_ASSERT(!image.isNull());
    return image.convertToFormat(QImage::Format_ARGB32);
}

QString named(const QList<QRgb>& colours)
{
    QStringList names;
    for (const QRgb colour : colours) {
        names.append(QColor(colour).name());
    }
    return names.join(u' ');
}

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

    // The colours met from `from` on, `steps` device pixels along `step`, each run of one colour
    // counted once.
    [[nodiscard]] QList<QRgb> runs(QPoint from, QPoint step, int steps) const
    {
        QList<QRgb> colours;
        for (QPoint at = from; steps > 0; at += step, --steps) {
            const QRgb colour = image_.pixel(at) & RGB_MASK;
            if (colours.isEmpty() || colours.back() != colour) {
                colours.append(colour);
            }
        }
        return colours;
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
QColor shadow(const WindowFixture& fixture)
{
    return fixture.window().palette().color(QPalette::Dark);
}
QColor highlight(const WindowFixture& fixture)
{
    return fixture.window().palette().color(QPalette::Light);
}
} // namespace

class TestDrawnPixels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutScalesInProportion();
    void faceAndFills_data();
    void faceAndFills();
    void textColours();
    void framesAndLinesShow_data();
    void framesAndLinesShow();
    void picturesStayCrisp();
    void buttonPicturesAreTheirDrawings_data();
    void buttonPicturesAreTheirDrawings();
    void iconsAreTheirDrawings_data();
    void iconsAreTheirDrawings();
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

void TestDrawnPixels::framesAndLinesShow_data()
{
    // Across one side of a control, from one device pixel outside to some inside: the colours
    // met, as roles. A 1 px line must show as at least one device pixel of its colour.
    QTest::addColumn<QString>("control");
    QTest::addColumn<Qt::Edge>("side");
    QTest::addColumn<QString>("roles");

    const char* etched = "face shadow highlight face";
    for (const char* line : {"Bevel_TOP", "Bevel_MED", "Bevel_BTM"}) {
        QTest::newRow(line) << line << Qt::TopEdge << etched;
    }
    // Raised outside (highlight above and left, shadow below and right), lowered inside: on a
    // white tile the inner highlight merges with the tile.
    const char* litSide = "face highlight shadow white";
    const char* shadedSide = "face shadow white";
    QTest::newRow("tile, top") << "Panel_Key5" << Qt::TopEdge << litSide;
    QTest::newRow("tile, left") << "Panel_Key5" << Qt::LeftEdge << litSide;
    QTest::newRow("tile, bottom") << "Panel_Key5" << Qt::BottomEdge << shadedSide;
    QTest::newRow("tile, right") << "Panel_Key5" << Qt::RightEdge << shadedSide;
    const char* panelLitSide = "face highlight shadow face";
    const char* panelShadedSide = "face shadow highlight face";
    QTest::newRow("control panel, top") << "Panel_Control" << Qt::TopEdge << panelLitSide;
    QTest::newRow("control panel, left") << "Panel_Control" << Qt::LeftEdge << panelLitSide;
    QTest::newRow("control panel, bottom") << "Panel_Control" << Qt::BottomEdge << panelShadedSide;
    QTest::newRow("control panel, right") << "Panel_Control" << Qt::RightEdge << panelShadedSide;
}

void TestDrawnPixels::framesAndLinesShow()
{
    QFETCH(QString, control);
    QFETCH(Qt::Edge, side);
    QFETCH(QString, roles);

    const WindowFixture fixture;
    const WindowPicture picture(fixture);
    const QHash<QString, QColor> colourOf{{QStringLiteral("face"), face(fixture)},
                                          {QStringLiteral("shadow"), shadow(fixture)},
                                          {QStringLiteral("highlight"), highlight(fixture)},
                                          {QStringLiteral("white"), white}};
    QList<QRgb> expected;
    for (const QString& role : roles.split(u' ')) {
        expected.append(colourOf.value(role).rgb() & RGB_MASK);
    }

    const QRect rect = picture.deviceRect(fixture.control(control));
    const QPoint middle = rect.center();
    constexpr int outside = 1;
    const int across = outside + 4 * static_cast<int>(std::ceil(picture.ratio()));
    QList<QRgb> met;
    switch (side) {
    case Qt::TopEdge:
        met = picture.runs({middle.x(), rect.top() - outside}, {0, 1}, across);
        break;
    case Qt::LeftEdge:
        met = picture.runs({rect.left() - outside, middle.y()}, {1, 0}, across);
        break;
    case Qt::BottomEdge:
        met = picture.runs({middle.x(), rect.bottom() + outside}, {0, -1}, across);
        break;
    case Qt::RightEdge:
        met = picture.runs({rect.right() + outside, middle.y()}, {-1, 0}, across);
        break;
    }
    QVERIFY2(met == expected,
             qPrintable(named(met) + QStringLiteral(" against ") + named(expected)));
}

// Each pixel of a picture is enlarged to whole device pixels, never blended with its neighbours.
void TestDrawnPixels::picturesStayCrisp()
{
    const WindowFixture fixture;
    QToolButton* plus = fixture.button(QStringLiteral("Plus"), 5);
    const qreal ratio = plus->devicePixelRatio();
    const int size = qRound(12 * ratio);
    const QImage expected = drawing(QStringLiteral("plus.xpm"))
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

// The pictures are compiled in from the XPM files, each under its file's name.
void TestDrawnPixels::buttonPicturesAreTheirDrawings_data()
{
    QTest::addColumn<QString>("fileName");
    for (const char* fileName : {"plus.xpm", "minus.xpm", "reset.xpm", "enable_on.xpm",
                                 "enable_off.xpm", "voice_on.xpm", "voice_off.xpm"}) {
        QTest::newRow(fileName) << QString::fromLatin1(fileName);
    }
}

// Pixel for pixel, the picture's white left clear.
void TestDrawnPixels::buttonPicturesAreTheirDrawings()
{
    QFETCH(QString, fileName);
    QImage expected = drawing(fileName);
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (expected.pixelColor(x, y) == white) {
                expected.setPixel(x, y, qRgba(0, 0, 0, 0));
            }
        }
    }
    const QIcon picture = pictures::buttonPicture(fileName);
    QCOMPARE(picture.availableSizes(), QList<QSize>{expected.size()});
    QCOMPARE(picture.pixmap(expected.size(), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
             expected);
}

void TestDrawnPixels::iconsAreTheirDrawings_data()
{
    QTest::addColumn<QIcon>("icon");
    QTest::addColumn<QString>("drawings");
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("application") << pictures::applicationIcon() << QStringLiteral("app_icon_%1.xpm")
                                 << QList<int>{32, 48, 64};
    QTest::newRow("window") << pictures::windowIcon() << QStringLiteral("window_icon_%1.xpm")
                            << QList<int>{16, 32};
}

// Each size as drawn.
void TestDrawnPixels::iconsAreTheirDrawings()
{
    QFETCH(QIcon, icon);
    QFETCH(QString, drawings);
    QFETCH(QList<int>, sizes);
    QList<QSize> squares;
    for (const int size : sizes) {
        squares.append(QSize(size, size));
    }
    QCOMPARE(icon.availableSizes(), squares);
    for (const int size : sizes) {
        QCOMPARE(
            icon.pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
            drawing(drawings.arg(size)));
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
