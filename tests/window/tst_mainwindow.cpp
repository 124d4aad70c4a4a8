/*
 * Exercises the main window as a user would: it looks controls up by object name, sends them
 * clicks, keys and pastes, and compares counts, texts, colours, focus and clipboard with fixed
 * expectations. Each test builds its own WindowFixture, so counts and names start afresh, while
 * the clipboard and the mouse position are shared by the whole process. Keypad strokes reach
 * whichever widget has the focus, so tests that count first click the start button or the capture
 * box. The slots ending in _data fill the tables from which the slots of the same name fetch one
 * row per run.
 */
#include "CounterTile.h"
#include "WindowFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QToolTip>

#include <initializer_list>

// Lets a test table carry a DesktopKey as a column. It must stand at global scope, ahead of the
// first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(DesktopKey)

namespace {
// An upper bound only: the polling compare goes on as soon as the colour matches, so a generous
// value costs time just in a failing run.
constexpr int flashEndTimeoutMs = 2000;
// Slept through in full, since the absence of a tooltip cannot be polled for.
constexpr int tooltipWaitMs = 1500;
// The order matters: tileButtonsKeepTheFocus clicks through the list and relies on Reset coming
// after Plus and Minus, and on Enable and Voice each being clicked once.
const QStringList tileButtonRoles{QStringLiteral("Plus"), QStringLiteral("Minus"),
                                  QStringLiteral("Reset"), QStringLiteral("Enable"),
                                  QStringLiteral("Voice")};

// The colour the widget is set to use, read from its palette. It does not show that anything was
// painted, which is what pixelAt is for.
QColor background(const QWidget* widget, QPalette::ColorRole role)
{
    return widget->palette().color(role);
}

// The colour actually painted at a point given in the widget's own logical pixels. The grabbed
// image is in device pixels, so the point is scaled: at a ratio of 2, (150, 60) is read at (300,
// 120).
QColor pixelAt(QWidget* widget, QPoint point)
{
    return widget->grab().toImage().pixelColor(point * widget->devicePixelRatio());
}
} // namespace

// Qt Test finds the tests as private slots and runs them in the order declared, a slot with a
// _data partner once for each row of its table.
class TestMainWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void windowFrame();
    void geometry_data();
    void geometry();
    void startState();
    void boxesTakeTheirFontsOnceShown();
    void firstFocusCountsNothing();
    void tabCycle();
    void keypadCountsOnlyInTheCaptureBox();
    void keysAsDesktopsReportThem_data();
    void keysAsDesktopsReportThem();
    void captureBoxKeepsNoHistory();
    void strokeFlashesPanelAndNameBox();
    void switchedOffTileIsBlackWithSilverTags();
    void tileButtonsKeepTheFocus();
    void summaryGoesToBoxAndClipboard();
    void lineBreaksInANameBecomeBlanks_data();
    void lineBreaksInANameBecomeBlanks();
    void wideCountKeepsButtonsUsable();
    void noTooltips();
    void everyControlHasAnAccessibleName();
};

void TestMainWindow::windowFrame()
{
    WindowFixture fixture;
    TForm_Master& window = fixture.window();
    QCOMPARE(window.objectName(), u"Form_Master");
    QCOMPARE(window.windowTitle(), u"Quorvik (V:20161010)");
    QCOMPARE(window.size(), QSize(842, 575));
    // Equal limits are what keep the user from resizing the window, so the fixed coordinates in
    // geometry_data hold throughout.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!fixture.find<QStatusBar>(QStringLiteral("StatusBar_Master"))->isSizeGripEnabled());

    auto* pages = fixture.find<QTabWidget>(QStringLiteral("PageControl_Master"));
    QCOMPARE(pages->count(), 1);
    QCOMPARE(pages->currentWidget()->objectName(), u"TabSheet_Counter");
    QVERIFY(!pages->tabText(0).isEmpty());
}

// Rectangles are x, y, width, height relative to the control's parent, as QWidget::geometry
// reports them; (11, 61) for the start button is therefore not a window position. The tiles repeat
// every 210 px across and 160 px down: 200 x 150 panels at x 3, 213, 423 and y 9, 169, 329, with
// 10 px between them.
void TestMainWindow::geometry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("expected");

    const std::initializer_list<std::pair<const char*, QRect>> page = {
        {"PageControl_Master", {0, 0, 842, 556}},
        {"StatusBar_Master", {0, 556, 842, 19}},
        {"Bevel_TOP", {3, 1, 830, 2}},
        {"Bevel_MED", {3, 483, 830, 2}},
        {"Bevel_BTM", {3, 522, 830, 2}},
        {"Panel_Control", {663, 329, 140, 150}},
        {"Edit_CountNCopy", {2, 493, 830, 21}},
        {"SpeedButton_StartCount", {11, 61, 120, 50}},
        {"SpeedButton_TotalNCopy", {11, 114, 120, 30}},
        {"Edit_TempKeyType", {10, 10, 120, 45}},
        {"Panel_Key7", {3, 9, 200, 150}},
        {"Panel_Key8", {213, 9, 200, 150}},
        {"Panel_Key9", {423, 9, 200, 150}},
        {"Panel_Key4", {3, 169, 200, 150}},
        {"Panel_Key5", {213, 169, 200, 150}},
        {"Panel_Key6", {423, 169, 200, 150}},
        {"Panel_Key1", {3, 329, 200, 150}},
        {"Panel_Key2", {213, 329, 200, 150}},
        {"Panel_Key3", {423, 329, 200, 150}},
    };
    for (const auto& [name, rect] : page) {
        QTest::newRow(name) << QString::fromLatin1(name) << rect;
    }
    // One layout shared by all tiles, relative to the tile's panel. Each entry is repeated per
    // digit with the digit in the name, such as SpeedButton_Plus_Key7, so moving a control here
    // moves the expectation for every tile.
    const std::initializer_list<std::pair<const char*, QRect>> tile = {
        {"SpeedButton_Plus", {173, 26, 20, 20}},  {"SpeedButton_Reset", {14, 74, 35, 35}},
        {"SpeedButton_Enable", {55, 74, 35, 35}}, {"SpeedButton_Minus", {173, 48, 20, 20}},
        {"SpeedButton_Voice", {97, 74, 35, 35}},  {"Edit_SampleName", {14, 112, 173, 28}},
        {"Label_TotalCount", {19, 5, 36, 72}},    {"Label_KeyIndicator", {167, 79, 13, 29}},
    };
    for (const int digit : keypadOrder) {
        for (const auto& [role, rect] : tile) {
            const QString name = QStringLiteral("%1_Key%2").arg(QLatin1StringView(role)).arg(digit);
            QTest::newRow(qPrintable(name)) << name << rect;
        }
    }
}

void TestMainWindow::geometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, expected);

    const WindowFixture fixture;
    const QWidget* control = fixture.control(name);
    QRect actual = control->geometry();
    // Labels size themselves to their text; what is fixed is where they start.
    if (qobject_cast<const QLabel*>(control) != nullptr) {
        QCOMPARE(actual.topLeft(), expected.topLeft());
        // The text's size depends on the font rendering of the platform, hence the tolerance: for
        // the count label, 36 x 72 expected, widths 35 to 37 and heights 70 to 74 pass.
        QVERIFY2(qAbs(actual.width() - expected.width()) <= 1,
                 qPrintable(QString::number(actual.width())));
        QVERIFY2(qAbs(actual.height() - expected.height()) <= 2,
                 qPrintable(QString::number(actual.height())));
        return;
    }
    QCOMPARE(actual, expected);
}

// The baseline for the other tests: "+" and "V" are the tags for counting on and voice on, which
// turn to "=" and "S" when switched off.
void TestMainWindow::startState()
{
    const WindowFixture fixture;
    for (const int digit : keypadOrder) {
        QCOMPARE(fixture.countOf(digit), u"0");
        QCOMPARE(fixture.label(QStringLiteral("KeyIndicator"), digit)->text(),
                 QString::number(digit));
        QCOMPARE(fixture.label(QStringLiteral("EnableTag"), digit)->text(), u"+");
        QCOMPARE(fixture.label(QStringLiteral("VoiceTag"), digit)->text(), u"V");
        QVERIFY(fixture.nameBox(digit)->text().isEmpty());
        QCOMPARE(
            background(fixture.control(QStringLiteral("Panel_Key%1").arg(digit)), QPalette::Window),
            QColor(Qt::white));
    }
    QVERIFY(fixture.captureBox()->text().isEmpty());
    QCOMPARE(fixture.find<QToolButton>(QStringLiteral("SpeedButton_StartCount"))->text(),
             u"开始统计");
    QCOMPARE(fixture.find<QToolButton>(QStringLiteral("SpeedButton_TotalNCopy"))->text(),
             u"统计并复制");
    for (const char* holder : {"SpeedButton_PEnable_ON", "SpeedButton_PEnable_OFF",
                               "SpeedButton_PVoice_ON", "SpeedButton_PVoice_OFF"}) {
        const QWidget* glyphHolder = fixture.control(QString::fromLatin1(holder));
        // isHidden is true only for a widget that is itself hidden, not for one whose parent
        // merely is not shown yet, so this proves the holders are kept out of sight on purpose.
        QVERIFY(glyphHolder->isHidden());
        QCOMPARE(glyphHolder->size(), QSize(28, 28));
    }
}

// The empty boxes are first drawn in the window's font; what is typed into them comes out in
// their own.
void TestMainWindow::boxesTakeTheirFontsOnceShown()
{
    const WindowFixture fixture;
    for (const int digit : keypadOrder) {
        // Polled because the font arrives some time after the window is shown; an immediate
        // compare could still see the window's font.
        QTRY_COMPARE(fixture.nameBox(digit)->font().pixelSize(), 16);
        // Not polled: once the size has arrived the weight must be there too, so the two have to
        // be set together.
        QVERIFY(fixture.nameBox(digit)->font().bold());
    }
    QTRY_COMPARE(fixture.captureBox()->font().pixelSize(), 32);
    QVERIFY(!fixture.captureBox()->font().bold());
}

// With the focus on the tab bar, where it starts, a keypad stroke must neither count nor leave
// text in the capture box.
void TestMainWindow::firstFocusCountsNothing()
{
    const WindowFixture fixture;
    auto* pages = fixture.find<QTabWidget>(QStringLiteral("PageControl_Master"));
    QCOMPARE(QApplication::focusWidget(), pages->tabBar());

    fixture.strokeKeypad(7);
    for (const int digit : keypadOrder) {
        QCOMPARE(fixture.countOf(digit), u"0");
    }
    QVERIFY(fixture.captureBox()->text().isEmpty());

    // The same stroke counts once the box has the focus, which shows that the zeros above came
    // from the focus and not from a stroke that never arrived.
    fixture.click(fixture.captureBox());
    fixture.strokeKeypad(7);
    QCOMPARE(fixture.countOf(7), u"1");
}

// Walks the whole Tab order forwards and back. Name box 7 comes first and the capture box second,
// then the remaining name boxes in keypad order and the summary box; no button is a stop.
void TestMainWindow::tabCycle()
{
    const WindowFixture fixture;
    QStringList cycle{QStringLiteral("Edit_SampleName_Key7"), QStringLiteral("Edit_TempKeyType")};
    for (const int digit : {8, 9, 4, 5, 6, 1, 2, 3}) {
        cycle.append(QStringLiteral("Edit_SampleName_Key%1").arg(digit));
    }
    cycle.append(QStringLiteral("Edit_CountNCopy"));
    const QWidget* tabBar =
        fixture.find<QTabWidget>(QStringLiteral("PageControl_Master"))->tabBar();

    for (const QString& stop : cycle) {
        fixture.key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), stop);
    }
    // After the eleven stops, the twelfth Tab closes the circle at the tab bar.
    fixture.key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), tabBar);

    // The index must be signed: the loop ends when it drops to -1, which an unsigned type would
    // never reach.
    for (qsizetype stop = cycle.size() - 1; stop >= 0; --stop) {
        // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier, so that is what is sent.
        fixture.key(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), cycle.at(stop));
    }
    fixture.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), tabBar);
}

void TestMainWindow::keypadCountsOnlyInTheCaptureBox()
{
    const WindowFixture fixture;
    // In a name box the keypad is for typing: the digits become text, and the tiles they belong to
    // stay at zero.
    fixture.click(fixture.nameBox(7));
    fixture.strokeKeypad(7);
    fixture.strokeKeypad(4);
    QCOMPARE(fixture.nameBox(7)->text(), u"74");
    QCOMPARE(fixture.countOf(7), u"0");
    QCOMPARE(fixture.countOf(4), u"0");

    fixture.clickStartButton();
    QCOMPARE(QApplication::focusWidget(), fixture.captureBox());
    fixture.strokeKeypad(4);
    // Each stroke replaces the box's text instead of adding to it, so after 4 and then 7 it reads
    // "7", not "47".
    QCOMPARE(fixture.captureBox()->text(), u"4");
    fixture.strokeKeypad(7);
    QCOMPARE(fixture.captureBox()->text(), u"7");
    fixture.key(Qt::Key_7);
    fixture.key(Qt::Key_0, Qt::KeypadModifier);
    fixture.key(Qt::Key_Left);
    fixture.strokeKeypad(7);
    fixture.key(Qt::Key_7, Qt::KeypadModifier | Qt::ControlModifier);
    // Three for tile 7: the stroke after the 4, the one after the Left key, and the one with Ctrl
    // held. The digit-row 7, the keypad 0 and the Left key add nothing. Tile 4 has one, because
    // the 4 typed into the name box earlier is not made up for.
    QCOMPARE(fixture.countOf(7), u"3");
    QCOMPARE(fixture.countOf(4), u"1");
    QCOMPARE(fixture.nameBox(7)->text(), u"74");
}

// A countedDigit of 0 means that no tile may count, as no tile has the digit 0.
void TestMainWindow::keysAsDesktopsReportThem_data()
{
    QTest::addColumn<DesktopKey>("key");
    QTest::addColumn<int>("countedDigit");

    for (const CountedKey& row : desktopKeys()) {
        QTest::newRow(row.name) << row.key << row.countedDigit;
    }
    // Made up by the toolkit, naming no physical key: the keypad flag is all there is.
    QTest::newRow("no key named, keypad 4")
        << DesktopKey{Qt::Key_4, Qt::KeypadModifier, 0, 0, QStringLiteral("4")} << 4;
    // The same key and text as the row above without the keypad flag, so the flag alone decides
    // between counting and not counting.
    QTest::newRow("no key named, digit row 4")
        << DesktopKey{Qt::Key_4, Qt::NoModifier, 0, 0, QStringLiteral("4")} << 0;
}

void TestMainWindow::keysAsDesktopsReportThem()
{
    QFETCH(DesktopKey, key);
    QFETCH(int, countedDigit);

    const WindowFixture fixture;
    fixture.clickStartButton();
    fixture.stroke(key);
    for (const int digit : keypadOrder) {
        // Looks at every tile, so a key that counts on the wrong tile, or on two, fails as well.
        // With countedDigit 4, tile 4 must read "1" and the rest "0".
        QCOMPARE(fixture.countOf(digit), digit == countedDigit ? u"1" : u"0");
    }
    // The text appears whether or not the key counts: a digit-row 4 shows "4" while all tiles stay
    // at zero.
    QCOMPARE(fixture.captureBox()->text(), key.text);
}

void TestMainWindow::captureBoxKeepsNoHistory()
{
    const WindowFixture fixture;
    fixture.clickStartButton();
    for (const int digit : {7, 4, 1}) {
        fixture.strokeKeypad(digit);
    }
    QCOMPARE(fixture.captureBox()->text(), u"1");
    // With a history, undoing would bring back the 4 or the 7 that the box showed before. Instead
    // the box must end up empty, with nothing left to undo.
    fixture.key(Qt::Key_Z, Qt::ControlModifier);
    fixture.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(fixture.captureBox()->text(), QString());
    QVERIFY(!fixture.captureBox()->isUndoAvailable());
}

void TestMainWindow::strokeFlashesPanelAndNameBox()
{
    const WindowFixture fixture;
    QWidget* panel = fixture.control(QStringLiteral("Panel_Key5"));
    fixture.clickStartButton();
    fixture.strokeKeypad(5);

    const QColor lime(0x00, 0xFF, 0x00);
    // Checked straight after the stroke, while the flash is still on. The palettes come first,
    // then painted pixels, since a palette can change without the widget showing it.
    QCOMPARE(background(panel, QPalette::Window), lime);
    QCOMPARE(background(fixture.nameBox(5), QPalette::Base), lime);
    QCOMPARE(pixelAt(panel, {150, 60}), lime);
    // A point in the label's bottom left corner, clear of the digit, so the flash colour must also
    // show behind the text.
    QCOMPARE(pixelAt(fixture.label(QStringLiteral("TotalCount"), 5), {1, 70}), lime);
    QCOMPARE(pixelAt(fixture.nameBox(5), {100, 2}), lime);

    // Waits for the flash to end by itself. The name box is then compared without waiting, so both
    // must turn white at the same moment.
    QTRY_COMPARE_WITH_TIMEOUT(background(panel, QPalette::Window), QColor(Qt::white),
                              flashEndTimeoutMs);
    QCOMPARE(background(fixture.nameBox(5), QPalette::Base), QColor(Qt::white));
    QCOMPARE(pixelAt(panel, {150, 60}), QColor(Qt::white));
}

void TestMainWindow::switchedOffTileIsBlackWithSilverTags()
{
    const WindowFixture fixture;
    QWidget* panel = fixture.control(QStringLiteral("Panel_Key9"));
    QToolButton* enable = fixture.button(QStringLiteral("Enable"), 9);
    // Copies of one QIcon share a cache key, so comparing keys tells whether the button shows the
    // very same picture without comparing pixels.
    const qint64 onPicture = enable->icon().cacheKey();
    fixture.click(enable);

    QCOMPARE(fixture.label(QStringLiteral("EnableTag"), 9)->text(), u"=");
    QCOMPARE(background(panel, QPalette::Window), QColor(Qt::black));
    QCOMPARE(background(fixture.nameBox(9), QPalette::Base), QColor(Qt::black));
    QCOMPARE(
        enable->icon().cacheKey(),
        fixture.find<QToolButton>(QStringLiteral("SpeedButton_PEnable_OFF"))->icon().cacheKey());
    const QImage tag = fixture.label(QStringLiteral("EnableTag"), 9)->grab().toImage();
    QVERIFY(tag.pixelColor(0, 0) == QColor(Qt::black));
    bool silverShown = false;
    for (int y = 0; y < tag.height() && !silverShown; ++y) {
        for (int x = 0; x < tag.width() && !silverShown; ++x) {
            // Thin glyphs are blended with the black behind them, so an exact silver may not
            // occur. Lightness is 0 for black and 192 for full silver; anything above 128 can only
            // come from the text.
            silverShown = tag.pixelColor(x, y).lightness() > 0x80;
        }
    }
    QVERIFY(silverShown);

    fixture.clickStartButton();
    fixture.strokeKeypad(9);
    // A switched-off tile ignores the stroke altogether: no count, and no flash over the black.
    QCOMPARE(fixture.countOf(9), u"0");
    QCOMPARE(background(panel, QPalette::Window), QColor(Qt::black));

    fixture.click(enable);
    QCOMPARE(enable->icon().cacheKey(), onPicture);
    QCOMPARE(background(panel, QPalette::Window), QColor(Qt::white));
}

// The tile buttons and the summary button must leave the focus in the capture box, or the user's
// next stroke after a click would go uncounted.
void TestMainWindow::tileButtonsKeepTheFocus()
{
    const WindowFixture fixture;
    fixture.clickStartButton();
    for (const QString& role : tileButtonRoles) {
        fixture.click(fixture.button(role, 2));
        QCOMPARE(QApplication::focusWidget(), fixture.captureBox());
    }
    fixture.click(fixture.control(QStringLiteral("SpeedButton_TotalNCopy")));
    QCOMPARE(QApplication::focusWidget(), fixture.captureBox());

    // Plus, Minus, Reset, then counting and voice off, so the stroke counts nothing.
    fixture.strokeKeypad(2);
    QCOMPARE(fixture.countOf(2), u"0");
    QCOMPARE(fixture.label(QStringLiteral("VoiceTag"), 2)->text(), u"S");
    // Counting is on again and the count is still 0 from the reset: two clicks on Plus and one
    // stroke make 3, then Minus makes 2. Voice stays off throughout and does not hinder counting.
    fixture.click(fixture.button(QStringLiteral("Enable"), 2));
    fixture.click(fixture.button(QStringLiteral("Plus"), 2));
    fixture.click(fixture.button(QStringLiteral("Plus"), 2));
    fixture.strokeKeypad(2);
    QCOMPARE(fixture.countOf(2), u"3");
    fixture.click(fixture.button(QStringLiteral("Minus"), 2));
    QCOMPARE(fixture.countOf(2), u"2");
}

void TestMainWindow::summaryGoesToBoxAndClipboard()
{
    const WindowFixture fixture;
    fixture.click(fixture.nameBox(7));
    // The name contains the summary's own separators, "=" and ", ". They are kept as typed, with
    // no quoting, so the line cannot be split back into names without doubt.
    QTest::keyClicks(fixture.nameBox(7), QStringLiteral("a=b, c"));
    fixture.nameBox(1)->setText(QStringLiteral(" Trucks "));
    auto* summaryBox = fixture.find<QLineEdit>(QStringLiteral("Edit_CountNCopy"));
    fixture.click(summaryBox);
    // Text already in the summary box must be replaced by the summary, not kept beside it.
    QTest::keyClicks(summaryBox, QStringLiteral("typed by hand"));

    fixture.clickStartButton();
    fixture.strokeKeypad(7);
    fixture.strokeKeypad(7);
    fixture.click(fixture.button(QStringLiteral("Minus"), 3));
    fixture.click(fixture.button(QStringLiteral("Enable"), 8));
    auto* summaryButton = fixture.find<QToolButton>(QStringLiteral("SpeedButton_TotalNCopy"));
    fixture.click(summaryButton);
    // The second click writes the same line again; a summary that appended would now show it
    // twice.
    fixture.click(summaryButton);

    // Tiles are listed in the order 7 8 9, 4 5 6, 1 2 3, as name=count joined by ", ". Tile 7 has
    // 2 from two strokes, tile 3 has -1 from Minus, and the switched-off tile 8 is still listed.
    // The name " Trucks " keeps its blanks, hence two blanks before it.
    const QString expected = QStringLiteral("a=b, c=2, =0, =0, =0, =0, =0,  Trucks =0, =0, =-1");
    QCOMPARE(summaryBox->text(), expected);
    QCOMPARE(QApplication::clipboard()->text(), expected);
    QCOMPARE(QApplication::focusWidget(), fixture.captureBox());
    fixture.strokeKeypad(7);
    // Making the summary clears no counts: tile 7 goes on from 2 to 3.
    QCOMPARE(fixture.countOf(7), u"3");
}

// Each line break becomes one blank, and CR LF counts as a single break only in that order. Breaks
// at the end are not trimmed but leave a blank behind.
void TestMainWindow::lineBreaksInANameBecomeBlanks_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");

    QTest::newRow("LF") << "Red\nCells"
                        << "Red Cells";
    QTest::newRow("CR LF, one break") << "Red\r\nCells"
                                      << "Red Cells";
    QTest::newRow("CR") << "Red\rCells"
                        << "Red Cells";
    QTest::newRow("LF CR, two breaks") << "Red\n\rCells"
                                       << "Red  Cells";
    QTest::newRow("empty line") << "Red\r\n\r\nCells"
                                << "Red  Cells";
    QTest::newRow("spreadsheet cell") << "Red Cells\r\n"
                                      << "Red Cells ";
    QTest::newRow("vertical tab, form feed") << "Red\vCells\f"
                                             << "Red Cells ";
    QTest::newRow("next line") << "Red\u0085Cells"
                               << "Red Cells";
    QTest::newRow("line separator") << "Red\u2028Cells"
                                    << "Red Cells";
    QTest::newRow("paragraph separator") << "Red\u2029Cells"
                                         << "Red Cells";
    QTest::newRow("tab is no break") << "Red\tCells"
                                     << "Red\tCells";
}

// However the text comes in, the name box keeps it on one line, with the cursor after it.
void TestMainWindow::lineBreaksInANameBecomeBlanks()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);

    const WindowFixture fixture;
    QApplication::clipboard()->setText(pasted);
    fixture.click(fixture.nameBox(7));
    // The paste goes between the two brackets and "!" is typed after it. Only a cursor standing
    // right behind the pasted text gives "<Red Cells!>"; one moved to the end would give "<Red
    // Cells>!".
    QTest::keyClicks(fixture.nameBox(7), QStringLiteral("<>"));
    fixture.key(Qt::Key_Left);
    fixture.key(Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(fixture.nameBox(7), QStringLiteral("!"));
    QCOMPARE(fixture.nameBox(7)->text(), QStringLiteral("<%1!>").arg(kept));

    fixture.click(fixture.nameBox(3));
    // Text committed by an input method arrives without key presses or clipboard, so it has to be
    // cleaned on a path of its own.
    QInputMethodEvent composed;
    composed.setCommitString(pasted);
    QApplication::sendEvent(fixture.nameBox(3), &composed);
    QCOMPARE(fixture.nameBox(3)->text(), kept);

    auto* summaryBox = fixture.find<QLineEdit>(QStringLiteral("Edit_CountNCopy"));
    fixture.click(summaryBox);
    fixture.key(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(summaryBox->text(), kept);

    fixture.click(fixture.find<QToolButton>(QStringLiteral("SpeedButton_TotalNCopy")));
    // A single arg call fills both %1 places: the bracketed name of tile 7 opens the line, and the
    // plain one of tile 3 closes it.
    const QString line = QStringLiteral("<%1!>=0, =0, =0, =0, =0, =0, =0, =0, %1=0").arg(kept);
    QCOMPARE(summaryBox->text(), line);
    QCOMPARE(QApplication::clipboard()->text(), line);
}

void TestMainWindow::wideCountKeepsButtonsUsable()
{
    const WindowFixture fixture;
    CounterTile& six = fixture.window().board().tile(6);
    QLabel* count = fixture.label(QStringLiteral("TotalCount"), 6);
    // Copied before counting, as the reference for when the label must keep its font and when it
    // may shrink.
    const QFont specifiedFont = count->font();
    for (int step = 0; step < 9999; ++step) {
        // Called on the tile directly, as in the loop with minus further down; the button itself
        // is clicked only around the change from four digits to five.
        six.plus();
    }
    QCOMPARE(count->font(), specifiedFont);
    // As wide as its four digits: 142 px where digits are 35.6 px wide (Linux), 144 px where
    // they are hinted to whole pixels (Windows).
    QCOMPARE(count->width(), QFontMetrics(specifiedFont).horizontalAdvance(QStringLiteral("9999")));
    // The label starts at x = 19 and right() is inclusive, so 142 px end at 160 and 144 px at 162,
    // both short of Plus and Minus at 173.
    QVERIFY(count->geometry().right() < 173);

    fixture.click(fixture.button(QStringLiteral("Plus"), 6));
    QCOMPARE(fixture.countOf(6), u"10000");
    // At full size five digits would take about 178 px and reach past 190, over the buttons, so
    // the font must shrink.
    QVERIFY(count->font().pixelSize() < specifiedFont.pixelSize());
    QVERIFY(count->geometry().right() < 173);
    // Crosses the limit both ways, 10000 to 9999 to 10000 to 10001, to show that the buttons still
    // work after each change of font.
    fixture.click(fixture.button(QStringLiteral("Minus"), 6));
    fixture.click(fixture.button(QStringLiteral("Plus"), 6));
    fixture.click(fixture.button(QStringLiteral("Plus"), 6));
    QCOMPARE(fixture.countOf(6), u"10001");
    for (const QString& role : {QStringLiteral("Plus"), QStringLiteral("Minus")}) {
        QToolButton* button = fixture.button(role, 6);
        // childAt returns the topmost child at that point, so a label spreading over the button
        // would be returned in its place.
        QCOMPARE(button->parentWidget()->childAt(button->geometry().center()), button);
    }

    fixture.click(fixture.button(QStringLiteral("Reset"), 6));
    for (int step = 0; step < 999; ++step) {
        six.minus();
    }
    QCOMPARE(fixture.countOf(6), u"-999");
    // The smaller font is not permanent: once the text is short enough again, here four characters
    // with the minus sign, the specified font is back.
    QCOMPARE(count->font(), specifiedFont);
}

void TestMainWindow::noTooltips()
{
    const WindowFixture fixture;
    for (const QWidget* widget : fixture.window().findChildren<QWidget*>()) {
        QVERIFY2(widget->toolTip().isEmpty(), qPrintable(widget->objectName()));
    }
    // Rests the mouse on the middle of the 35 x 35 button, so that a tooltip supplied by anything
    // other than the toolTip property checked above would show up too.
    QTest::mouseMove(
        fixture.window().windowHandle(),
        fixture.button(QStringLiteral("Reset"), 5)->mapTo(&fixture.window(), QPoint(17, 17)));
    QTest::qWait(tooltipWaitMs);
    QVERIFY(!QToolTip::isVisible());
}

void TestMainWindow::everyControlHasAnAccessibleName()
{
    const WindowFixture fixture;
    // Gives tile 4 a count of 1, so that the name of its count label can be seen to follow the
    // count.
    fixture.clickStartButton();
    fixture.strokeKeypad(4);
    int named = 0;
    for (QWidget* widget : fixture.window().findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLabel*>(widget) != nullptr ||
                             qobject_cast<QLineEdit*>(widget) != nullptr ||
                             qobject_cast<QAbstractButton*>(widget) != nullptr ||
                             widget->objectName().startsWith(u"Panel_");
        // isVisibleTo asks whether the widget would show if the window did. This leaves out the
        // four hidden picture holders, which would otherwise raise the total below.
        if (!control || !widget->isVisibleTo(&fixture.window())) {
            continue;
        }
        const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        QVERIFY2(accessible != nullptr && !accessible->text(QAccessible::Name).isEmpty(),
                 qPrintable(widget->objectName()));
        ++named;
    }
    // Per tile: panel, five buttons, four labels, name box; then the control panel, its three
    // controls and the summary box.
    QCOMPARE(named, 9 * 11 + 5);

    const auto name = [&fixture](const QString& objectName) {
        return QAccessible::queryAccessibleInterface(fixture.control(objectName))
            ->text(QAccessible::Name);
    };
    QCOMPARE(name(QStringLiteral("Label_TotalCount_Key4")), u"1");
    QCOMPARE(name(QStringLiteral("SpeedButton_Reset_Key5")), u"归零");
    QCOMPARE(name(QStringLiteral("SpeedButton_Enable_Key5")), u"计数器开关");
    QCOMPARE(name(QStringLiteral("SpeedButton_Voice_Key5")), u"声音提示开关");
    QCOMPARE(name(QStringLiteral("Edit_SampleName_Key7")), u"name of counter 7");
    QCOMPARE(name(QStringLiteral("SpeedButton_TotalNCopy")), u"统计并复制");
}

// Supplies main with a QApplication and runs the slots. The moc file is included after it because
// a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
