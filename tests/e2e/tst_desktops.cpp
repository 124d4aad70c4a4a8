// The program on the desktops people run: X11 with the window managers icewm and openbox, and
// sway, with the program as a native Wayland client and under XWayland. Keys come through each
// desktop's own input path, so that the keysyms are the real ones, and the window manager's
// handling of the window is asked for as a taskbar or another client asks for it.

#include "AudioOutput.h"
#include "Desktops.h"
#include "EndToEnd.h"
#include "SwayDesktop.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace endToEnd;

namespace {
constexpr int clipboardMs = 20000;
constexpr int windowManagerMs = 10000;
// A window destroyed from outside ends the program within a second; the test allows for a
// loaded machine.
constexpr int endMs = 10000;
constexpr QSize clientArea{842, 575};
constexpr int flashAttempts = 20;
constexpr QPoint flashPixelInTile{150, 60};
const QRgb lime = qRgb(0x00, 0xFF, 0x00);
const QRgb white = qRgb(0xFF, 0xFF, 0xFF);

// The libraries of Mesa's graphics drivers that process `pid` has mapped: its EGL, its DRI and
// Gallium drivers, and the LLVM that its software renderer compiles with.
QStringList graphicsDriversOf(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly)) {
        return {QStringLiteral("(cannot read %1)").arg(maps.fileName())};
    }
    static const QRegularExpression driver(QStringLiteral("libEGL_mesa|/dri/|libgallium|libLLVM"));
    QStringList drivers;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype pathStart = line.indexOf('/');
        if (pathStart < 0) {
            continue;
        }
        const QString path = QString::fromLocal8Bit(line.mid(pathStart));
        if (path.contains(driver) && !drivers.contains(path)) {
            drivers.append(path);
        }
    }
    return drivers;
}

QRgb tile5Pixel(DesktopFixture& desktop, QPoint page)
{
    const std::optional<QImage> picture = desktop.screenshot();
    return picture ? picture->pixel(page + tile5InPage + flashPixelInTile) : 0;
}
} // namespace

class TestDesktops : public QObject {
    Q_OBJECT

    // The program's copy in `folder`, with tone prompts `seconds` long, started on a desktop of
    // the row's kind: the page's place in its window. A failure is the current test's.
    std::optional<QPoint> start(const QString& folder, double seconds = 0.2);

    std::unique_ptr<DesktopFixture> desktop_;

private Q_SLOTS:
    void desktops_data();
    void countsThroughTheDesktopsInput_data() { desktops_data(); }
    void countsThroughTheDesktopsInput();
    void windowFrameIsFixed_data() { desktops_data(); }
    void windowFrameIsFixed();
    void altF4EndsTheProgram_data() { desktops_data(); }
    void altF4EndsTheProgram();
    void destroyedWindowEndsTheProgram_data() { desktops_data(); }
    void destroyedWindowEndsTheProgram();
    void cleanup() { desktop_.reset(); }
};

void TestDesktops::desktops_data()
{
    QTest::addColumn<Desktop>("desktop");
    QTest::newRow("icewm") << Desktop::IceWM;
    QTest::newRow("openbox") << Desktop::Openbox;
    QTest::newRow("sway") << Desktop::Sway;
    QTest::newRow("sway, XWayland") << Desktop::SwayXWayland;
}

std::optional<QPoint> TestDesktops::start(const QString& folder, double seconds)
{
    const Desktop desktop =
        *static_cast<const Desktop*>(QTest::qData("desktop", qMetaTypeId<Desktop>()));
    if (const QString tool = missingTool(desktop); !tool.isEmpty()) {
        QTest::qSkip(qPrintable(tool + QStringLiteral(" is not installed")), __FILE__, __LINE__);
        return std::nullopt;
    }
    const std::optional<QString> program = copyProgram(folder);
    if (!program || !writePrompts(folder, 300.0, seconds)) {
        QTest::qFail("cannot copy the program with its prompts", __FILE__, __LINE__);
        return std::nullopt;
    }
    desktop_ = makeDesktop(desktop);
    if (!desktop_->isRunning() ||
        !desktop_->startProgram(*program, folder, soundTo(folder + QStringLiteral("/played.raw")),
                                mainTitle)) {
        QTest::qFail(desktop_->why(), __FILE__, __LINE__);
        return std::nullopt;
    }
    const std::optional<QPoint> page = waitForPage(*desktop_);
    if (!page) {
        QTest::qFail("the window showed no page", __FILE__, __LINE__);
    }
    return page;
}

void TestDesktops::countsThroughTheDesktopsInput()
{
    const QTemporaryDir folder;
    const std::optional<QPoint> page = start(folder.path());
    if (!page) {
        return;
    }
    DesktopFixture& desktop = *desktop_;
    const auto keys = [&desktop](const QStringList& names) {
        if (!desktop.key(names)) {
            QTest::qFail(desktop.why(), __FILE__, __LINE__);
            return false;
        }
        return true;
    };
    const QStringList fullCycle(12, QStringLiteral("Tab"));

    // Two Tabs from the start reach the capture box, where only the keypad's digits with Num
    // Lock on count: not the keypad's 7 and 1 with Num Lock off (as the desktop starts), nor the
    // digit row's. Ten Tabs more bring the focus round to the page's tab, where nothing counts;
    // the next is tile 7's name box, the next the capture box again.
    QVERIFY(keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("KP_Home"),
                  QStringLiteral("KP_End"), QStringLiteral("7"), QStringLiteral("1")}));
    QVERIFY(keys(QStringList(10, QStringLiteral("Tab")) +
                 QStringList{QStringLiteral("KP_7"), QStringLiteral("Tab"), QStringLiteral("KP_7"),
                             QStringLiteral("Tab"), QStringLiteral("KP_7")}));
    // Twelve stops bring the focus round to the capture box again; the next is tile 8's name box.
    QVERIFY(keys(fullCycle + QStringList{QStringLiteral("KP_7"), QStringLiteral("Tab"),
                                         QStringLiteral("KP_8")}));
    QVERIFY(keys(QStringList(11, QStringLiteral("Tab")) + QStringList{QStringLiteral("KP_1")}));

    // A tile's button takes no focus: the keypad goes on counting after a click on it.
    QVERIFY2(desktop.click(*page + tile9InPage + plusButtonInTile.center()), desktop.why());
    QVERIFY(keys({QStringLiteral("KP_1")}));

    // A stroke flashes its tile lime; the flash ends 200 ms after the last stroke.
    int flashStrokes = 0;
    bool flashed = false;
    while (!flashed && flashStrokes < flashAttempts) {
        QVERIFY(keys({QStringLiteral("KP_5")}));
        ++flashStrokes;
        flashed = tile5Pixel(desktop, *page) == lime;
    }
    QVERIFY2(flashed, "no picture showed tile 5 lime right after a stroke");
    QTRY_COMPARE_WITH_TIMEOUT(tile5Pixel(desktop, *page), white, clipboardMs);

    QVERIFY2(desktop.click(summaryButton(*page)), desktop.why());
    QCOMPARE(copiedAfter(desktop, {}, clipboardMs),
             QStringLiteral("7=2, 8=0, =1, =0, =%1, =0, =2, =0, =0").arg(flashStrokes));

    QVERIFY2(desktop.closeWindow(), desktop.why());
    const std::optional<int> status = desktop.exitStatus();
    QVERIFY2(status, desktop.why());
    QCOMPARE(*status, 0);
}

void TestDesktops::windowFrameIsFixed()
{
    QFETCH(Desktop, desktop);
    const QTemporaryDir folder;
    const std::optional<QPoint> page = start(folder.path());
    if (!page) {
        return;
    }
    DesktopFixture& fixture = *desktop_;
    QCOMPARE(fixture.windowSize(), clientArea);

    if (isSway(desktop)) {
        // Sway floats a window of fixed size at that size instead of tiling it.
        const std::optional<QJsonObject> node = static_cast<SwayDesktop&>(fixture).programNode();
        QVERIFY2(node, fixture.why());
        QCOMPARE(node->value(QStringLiteral("type")).toString(), u"floating_con");
        QCOMPARE(node->value(QStringLiteral("shell")).toString(),
                 desktop == Desktop::Sway ? u"xdg_shell" : u"xwayland");
        // Sway draws the window's title bar and frame; the program, painting without a graphics
        // driver, loads none to find out that it need not draw its own.
        QCOMPARE(node->value(QStringLiteral("border")).toString(), u"normal");
        const QStringList drivers =
            graphicsDriversOf(node->value(QStringLiteral("pid")).toInteger());
        QVERIFY2(drivers.isEmpty(), qPrintable(drivers.join(u' ')));
    } else {
        const std::optional<QStringList> actions =
            fixture.x11Window()->atoms("_NET_WM_ALLOWED_ACTIONS");
        QVERIFY(actions);
        for (const char* offered :
             {"_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE"}) {
            QVERIFY2(actions->contains(QLatin1StringView(offered)),
                     qPrintable(actions->join(u' ')));
        }
        for (const char* refused : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                    "_NET_WM_ACTION_MAXIMIZE_VERT"}) {
            QVERIFY2(!actions->contains(QLatin1StringView(refused)),
                     qPrintable(actions->join(u' ')));
        }
    }

    if (const std::optional<X11Window> window = fixture.x11Window()) {
        // A taskbar names the window by its icon name: the application's title.
        QCOMPARE(window->text("WM_ICON_NAME"), applicationTitle);
        QCOMPARE(window->text("_NET_WM_ICON_NAME"), applicationTitle);

        QVERIFY(window->requestMaximise());
        QTest::qWait(windowManagerMs / 10);
        QCOMPARE(fixture.windowSize(), clientArea);
    }

    if (isSway(desktop)) {
        auto& sway = static_cast<SwayDesktop&>(fixture);
        QVERIFY2(sway.minimise(), fixture.why());
        QTRY_COMPARE_WITH_TIMEOUT(fixture.isShown(mainTitle), std::optional(false),
                                  windowManagerMs);
        QVERIFY2(sway.restore(), fixture.why());
        QTRY_COMPARE_WITH_TIMEOUT(fixture.isShown(mainTitle), std::optional(true), windowManagerMs);
        QVERIFY2(fixture.focusWindow(mainTitle), fixture.why());
    } else {
        const std::optional<X11Window> window = fixture.x11Window();
        QVERIFY(window->requestMinimise());
        QTRY_COMPARE_WITH_TIMEOUT(window->isViewable(), false, windowManagerMs);
        QVERIFY2(fixture.focusWindow(mainTitle), fixture.why());
        QTRY_COMPARE_WITH_TIMEOUT(window->isViewable(), true, windowManagerMs);
    }
    QCOMPARE(fixture.windowSize(), clientArea);
    QVERIFY2(fixture.key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("KP_3")}),
             fixture.why());
    QVERIFY2(fixture.click(summaryButton(*page)), fixture.why());
    QCOMPARE(copiedAfter(fixture, {}, clipboardMs), summaryWith(3, 1));

    QElapsedTimer closing;
    closing.start();
    QVERIFY2(fixture.closeWindow(), fixture.why());
    const std::optional<int> status = fixture.exitStatus();
    QVERIFY2(status, fixture.why());
    QCOMPARE(*status, 0);
    qInfo("the program ended %lld ms after the close request", closing.elapsed());
}

void TestDesktops::altF4EndsTheProgram()
{
    QFETCH(Desktop, desktop);
    if (isSway(desktop)) {
        QSKIP("sway binds no key to closing a window unless its configuration says so");
    }
    const QTemporaryDir folder;
    if (!start(folder.path())) {
        return;
    }
    // The window manager closes the focused window on Alt+F4, with the capture box holding
    // the focus as while counting.
    QVERIFY2(
        desktop_->key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("alt+F4")}),
        desktop_->why());
    const std::optional<int> status = desktop_->exitStatus();
    QVERIFY2(status, desktop_->why());
    QCOMPARE(*status, 0);
}

void TestDesktops::destroyedWindowEndsTheProgram()
{
    QFETCH(Desktop, desktop);
    const QTemporaryDir folder;
    constexpr double longPromptSeconds = 5.0;
    if (!start(folder.path(), longPromptSeconds)) {
        return;
    }
    DesktopFixture& fixture = *desktop_;
    const QString played = folder.filePath(QStringLiteral("played.raw"));
    QVERIFY2(fixture.key({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("KP_4")}),
             fixture.why());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(played).size() > 0, clipboardMs);

    QElapsedTimer ending;
    ending.start();
    if (desktop == Desktop::Sway) {
        // No Wayland client can destroy another's window: only the compositor can take it away,
        // by going away itself, which the program reports as the failure it is.
        static_cast<SwayDesktop&>(fixture).killCompositor();
    } else {
        QVERIFY(fixture.x11Window()->destroy());
    }
    const std::optional<int> status = fixture.exitStatus(endMs);
    QVERIFY2(status, fixture.why());
    qInfo("the program ended %lld ms after its window was destroyed", ending.elapsed());
    if (desktop != Desktop::Sway) {
        QCOMPARE(*status, 0);
    }
    // The prompt stopped with the program, long before its end.
    const qint64 wholePrompt =
        static_cast<qint64>(longPromptSeconds * AudioOutput::rate) * AudioOutput::frameBytes;
    QVERIFY2(QFileInfo(played).size() < wholePrompt,
             qPrintable(QString::number(QFileInfo(played).size())));
}

QTEST_GUILESS_MAIN(TestDesktops)
#include "tst_desktops.moc"
