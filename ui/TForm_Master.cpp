/*
 * Builds the window and wires its parts. The constructor has buildPage() make the tiles, control
 * panel and summary box, then sets the keypad capture on the board, player and capture box, and
 * last links the tab cycle through those widgets. From then on a key-down runs from the capture
 * box to the capture, while the summary button gathers the board and the name boxes into one line.
 * Widgets are kept as raw pointers and owned by their Qt parents.
 */
#include "TForm_Master.h"

#include "BevelPanel.h"
#include "EtchedLine.h"
#include "Fonts.h"
#include "KeyCaptureEdit.h"
#include "Layout.h"
#include "Pictures.h"
#include "SpeedButton.h"
#include "Summary.h"
#include "TextBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace {
const QString caption = QStringLiteral("Quorvik (V:20161010)");
const QString credit = QStringLiteral("Quorvik: count by keypad, by eye and by ear");

void addEtchedLine(const QString& objectName, QRect geometry, QWidget* parent)
{
    auto* line = new EtchedLine(objectName, parent);
    line->setGeometry(geometry);
}

// A hidden button that only stores a picture: TileView::pictureOf() hands out its icon(), so tiles
// in the same state share one icon key and showPicture() can skip a repeated set.
SpeedButton* addGlyphHolder(const QString& objectName, const QString& picture, QWidget* parent)
{
    auto* holder = new SpeedButton(SpeedButton::Face::Flat, objectName, parent);
    holder->resize(layout::glyphHolder);
    holder->setIcon(pictures::buttonPicture(picture));
    holder->hide();
    return holder;
}
} // namespace

// `mediaPlayer` must not be null, as it is dereferenced for the keypad capture.
// CustomizeWindowHint drops the default title bar buttons, so only those listed are asked for: no
// maximise button, in keeping with the fixed size.
TForm_Master::TForm_Master(std::unique_ptr<VoicePrompt> mediaPlayer, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , mediaPlayer_(std::move(mediaPlayer))
{
    setObjectName(QStringLiteral("Form_Master"));
    setWindowTitle(caption);
    setWindowIcon(pictures::windowIcon());
    setFixedSize(layout::clientArea);
    setFont(fonts::sans(layout::fonts::window));
    // The page inherits this palette, so its automatic fill, which uses the Window role, comes out
    // in the button colour.
    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);

    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName(QStringLiteral("PageControl_Master"));
    pageControl_->setGeometry(layout::pageControl);
    // Has no parent yet; addTab() makes the tab widget its owner.
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet_Counter"));
    // The page is the button face, like the window: the style's own page colour is lighter.
    page->setAutoFillBackground(true);
    pageControl_->addTab(page, credit);
    buildPage(page);

    auto* statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("StatusBar_Master"));
    statusBar->setGeometry(layout::statusBar);
    statusBar->setSizeGripEnabled(false);

    // Has to follow buildPage(), which sets captureBox_. The handler below dereferences
    // keypadCapture_, so the capture is made before a key-down can reach it.
    keypadCapture_ = std::make_unique<KeypadCapture>(board_, *mediaPlayer_, *captureBox_);
    captureBox_->setKeyDownHandler([this](VirtualKey key) { Edit_TempKeyTypeKeyDown(key); });
    connect(captureBox_, &KeyCaptureEdit::errorEscaped, this, &TForm_Master::errorEscaped);
    setTabCycle();
    // The first stop of the cycle holds the focus from the start, also where no window manager
    // activates the window when it appears.
    pageControl_->tabBar()->setFocus(Qt::OtherFocusReason);
}

// Declared here so that the player is destroyed, and its sound stopped, with the window.
TForm_Master::~TForm_Master() = default;

void TForm_Master::buildPage(QWidget* page)
{
    addEtchedLine(QStringLiteral("Bevel_TOP"), layout::topLine, page);
    addEtchedLine(QStringLiteral("Bevel_BTM"), layout::bottomLine, page);
    addEtchedLine(QStringLiteral("Bevel_MED"), layout::middleLine, page);

    // Must be filled before the loop below: each TileView runs refresh() in its constructor and
    // takes icons from the holders there.
    pictures_ = {
        .plus = pictures::buttonPicture(QStringLiteral("plus.xpm")),
        .minus = pictures::buttonPicture(QStringLiteral("minus.xpm")),
        .reset = pictures::buttonPicture(QStringLiteral("reset.xpm")),
        .enableOn = addGlyphHolder(QStringLiteral("SpeedButton_PEnable_ON"),
                                   QStringLiteral("enable_on.xpm"), page),
        .enableOff = addGlyphHolder(QStringLiteral("SpeedButton_PEnable_OFF"),
                                    QStringLiteral("enable_off.xpm"), page),
        .voiceOn = addGlyphHolder(QStringLiteral("SpeedButton_PVoice_ON"),
                                  QStringLiteral("voice_on.xpm"), page),
        .voiceOff = addGlyphHolder(QStringLiteral("SpeedButton_PVoice_OFF"),
                                   QStringLiteral("voice_off.xpm"), page),
    };

    // `index` is the place on the page, and keypadOrder picks the board's tile for it. tileViews_
    // keeps the page order, so a digit is not an index into it.
    for (std::size_t index = 0; index < keypadOrder.size(); ++index) {
        auto* view = new TileView(board_.tile(keypadOrder.at(index)), pictures_, page);
        view->setGeometry(layout::tileAt(static_cast<int>(index)));
        tileViews_.at(index) = view;
        // The control panel comes right after the first tile, as the tab cycle expects.
        if (index == 0) {
            auto* controlPanel = new BevelPanel(QStringLiteral("Panel_Control"), page);
            controlPanel->setGeometry(layout::controlPanel);
            controlPanel->setAccessibleName(QStringLiteral("controls"));
            buildControlPanel(controlPanel);
        }
    }

    summaryBox_ = new TextBox(QStringLiteral("Edit_CountNCopy"), page);
    summaryBox_->setGeometry(layout::summaryBox);
    summaryBox_->setAccessibleName(QStringLiteral("summary"));
}

void TForm_Master::buildControlPanel(QWidget* panel)
{
    const QFont captionFont = fonts::chineseCaptions(layout::fonts::window);
    auto* start =
        new SpeedButton(SpeedButton::Face::Raised, QStringLiteral("SpeedButton_StartCount"), panel);
    start->setGeometry(layout::control::startButton);
    start->setText(QStringLiteral("开始统计"));
    start->setFont(captionFont);
    connect(start, &SpeedButton::clicked, this, &TForm_Master::SpeedButton_StartCountClick);

    auto* summary =
        new SpeedButton(SpeedButton::Face::Raised, QStringLiteral("SpeedButton_TotalNCopy"), panel);
    summary->setGeometry(layout::control::summaryButton);
    summary->setText(QStringLiteral("统计并复制"));
    summary->setFont(captionFont);
    connect(summary, &SpeedButton::clicked, this, &TForm_Master::SpeedButton_TotalNCopyClick);

    captureBox_ = new KeyCaptureEdit(QStringLiteral("Edit_TempKeyType"), panel);
    captureBox_->setGeometry(layout::control::captureBox);
    captureBox_->setFont(fonts::sans(layout::fonts::captureBox));
    captureBox_->setAccessibleName(QStringLiteral("keypad capture"));
}

// The page's tab, the first name box, the capture box, the other name boxes in keypad order and
// the summary box; nothing else takes the focus by Tab.
void TForm_Master::setTabCycle()
{
    QList<QWidget*> cycle{pageControl_->tabBar(), tileViews_.front()->nameBox(), captureBox_};
    std::for_each(tileViews_.begin() + 1, tileViews_.end(),
                  [&cycle](const TileView* view) { cycle.append(view->nameBox()); });
    cycle.append(summaryBox_);
    // setTabOrder() links one pair at a time: the twelve stops take eleven calls, each starting
    // from the widget where the last one ended.
    for (qsizetype stop = 1; stop < cycle.size(); ++stop) {
        setTabOrder(cycle.at(stop - 1), cycle.at(stop));
    }
}

// Searches by TileView::digit because tileViews_ is in keypad order. `digit` must be that of a
// tile, since the result is dereferenced directly.
QString TForm_Master::nameOf(int digit) const
{
    return (*std::ranges::find(tileViews_, digit, &TileView::digit))->name();
}

void TForm_Master::Edit_TempKeyTypeKeyDown(VirtualKey key)
{
    keypadCapture_->keyDown(key);
}

// Starting only moves the focus, so that key-downs arrive in the capture box. The counts stay as
// they are; a second click does not begin again from zero.
void TForm_Master::SpeedButton_StartCountClick()
{
    captureBox_->setFocus(Qt::OtherFocusReason);
}

// Names are read at the click, through nameOf(), so the line has their latest edits. The same
// string replaces both the box's text and the clipboard's.
void TForm_Master::SpeedButton_TotalNCopyClick()
{
    const QString line = summaryLine(board_, [this](int digit) { return nameOf(digit); });
    summaryBox_->setText(line);
    QGuiApplication::clipboard()->setText(line);
}
