#include "TileView.h"

#include "Fonts.h"
#include "Layout.h"
#include "SpeedButton.h"
#include "TextBox.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr QColor silver{0xC0, 0xC0, 0xC0};
constexpr QSize pictureSize{12, 12};
// The count must stay left of the add and subtract buttons, or it would cover them.
constexpr int countRoom = layout::tiles::plusButton.left() - layout::tiles::count.left();

// The largest size, up to that of `font`, at which `text` fits into countRoom; `width` is the
// width of `text` at that size, which `metrics` (those of `font`) give for the full size.
QFont countFontFor(const QString& text, QFont font, const QFontMetrics& metrics, int& width)
{
    width = metrics.horizontalAdvance(text);
    if (width <= countRoom) {
        return font;
    }
    font.setPixelSize(font.pixelSize() * countRoom / width);
    width = QFontMetrics(font).horizontalAdvance(text);
    while (width > countRoom && font.pixelSize() > 1) {
        font.setPixelSize(font.pixelSize() - 1);
        width = QFontMetrics(font).horizontalAdvance(text);
    }
    return font;
}

// The button gets its own copy of the picture, and only when it shows a different one.
void showPicture(SpeedButton* button, const QIcon& picture)
{
    if (button->icon().cacheKey() != picture.cacheKey()) {
        button->setIcon(picture);
    }
}
} // namespace

TileView::TileView(CounterTile& tile, const TilePictures& pictures, QWidget* parent)
    : BevelPanel(QStringLiteral("Panel_Key%1").arg(tile.digit()), parent)
    , tile_(tile)
    , pictures_(pictures)
    , countFont_(fonts::arial(layout::fonts::count))
    , countMetrics_(countFont_)
{
    // Coloured before its controls are made, which take the colour from the start.
    showColour(tile.colour());
    namespace at = layout::tiles;
    const QFont tagFont = fonts::sans(layout::fonts::tag);

    SpeedButton* plus = addButton(QStringLiteral("Plus"), at::plusButton, pictures.plus);
    SpeedButton* reset = addButton(QStringLiteral("Reset"), at::resetButton, pictures.reset);
    enableButton_ = addButton(QStringLiteral("Enable"), at::enableButton, {});
    QLabel* keyIndicator = addLabel(QStringLiteral("KeyIndicator"), at::keyIndicator,
                                    fonts::sans(layout::fonts::keyIndicator));
    keyIndicator->setText(QString::number(tile.digit()));
    SpeedButton* minus = addButton(QStringLiteral("Minus"), at::minusButton, pictures.minus);
    enableTag_ = addLabel(QStringLiteral("EnableTag"), at::enableTag, tagFont);
    voiceButton_ = addButton(QStringLiteral("Voice"), at::voiceButton, {});
    voiceTag_ = addLabel(QStringLiteral("VoiceTag"), at::voiceTag, tagFont);
    count_ = addLabel(QStringLiteral("TotalCount"), at::count, countFont_);

    nameBox_ = new TextBox(QStringLiteral("Edit_SampleName_Key%1").arg(tile.digit()), this);
    nameBox_->setGeometry(at::nameBox);
    nameBox_->setFrame(false);
    nameBox_->setFont(fonts::sans(layout::fonts::nameBox, QFont::Bold));

    // Hints are never shown as tooltips; they name the buttons for screen readers, and the
    // panel's name tells which tile a control belongs to.
    const QString counter = QStringLiteral("counter %1").arg(tile.digit());
    setAccessibleName(counter);
    plus->setAccessibleName(QStringLiteral("add one to ") + counter);
    minus->setAccessibleName(QStringLiteral("take one from ") + counter);
    reset->setAccessibleName(QStringLiteral("归零"));
    enableButton_->setAccessibleName(QStringLiteral("计数器开关"));
    voiceButton_->setAccessibleName(QStringLiteral("声音提示开关"));
    nameBox_->setAccessibleName(QStringLiteral("name of ") + counter);
    keyIndicator->setAccessibleDescription(QStringLiteral("key of ") + counter);

    for (QLabel* tag : {enableTag_, voiceTag_}) {
        QPalette palette = tag->palette();
        palette.setColor(QPalette::WindowText, silver);
        tag->setPalette(palette);
    }
    // The count label is created after the add and subtract buttons; they are kept above it so
    // that a wide count can neither hide them nor take their clicks.
    plus->raise();
    minus->raise();

    connect(plus, &SpeedButton::clicked, &tile, &CounterTile::plus);
    connect(minus, &SpeedButton::clicked, &tile, &CounterTile::minus);
    connect(reset, &SpeedButton::clicked, &tile, &CounterTile::reset);
    connect(enableButton_, &SpeedButton::clicked, &tile, &CounterTile::toggleEnable);
    connect(voiceButton_, &SpeedButton::clicked, &tile, &CounterTile::toggleVoice);
    connect(&tile, &CounterTile::changed, this, &TileView::refresh);
    refresh();
}

QString TileView::name() const
{
    return nameBox_->text();
}

SpeedButton* TileView::addButton(const QString& role, QRect geometry, const QIcon& picture)
{
    auto* button =
        new SpeedButton(SpeedButton::Face::Flat,
                        QStringLiteral("SpeedButton_%1_Key%2").arg(role).arg(tile_.digit()), this);
    button->setGeometry(geometry);
    button->setIconSize(pictureSize);
    button->setIcon(picture);
    return button;
}

QLabel* TileView::addLabel(const QString& role, QRect geometry, const QFont& font)
{
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("Label_%1_Key%2").arg(role).arg(tile_.digit()));
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Opaque, in whatever colour the tile has.
    label->setAutoFillBackground(true);
    return label;
}

QIcon TileView::pictureOf(CounterTile::Picture picture) const
{
    switch (picture) {
    case CounterTile::Picture::EnableOn:
        return pictures_.enableOn->icon();
    case CounterTile::Picture::EnableOff:
        return pictures_.enableOff->icon();
    case CounterTile::Picture::VoiceOn:
        return pictures_.voiceOn->icon();
    case CounterTile::Picture::VoiceOff:
        return pictures_.voiceOff->icon();
    }
    return {};
}

void TileView::refresh()
{
    showCount(tile_.countText());
    enableTag_->setText(tile_.enableTag());
    voiceTag_->setText(tile_.voiceTag());
    showPicture(enableButton_, pictureOf(tile_.enablePicture()));
    showPicture(voiceButton_, pictureOf(tile_.voicePicture()));
    showColour(tile_.colour());
}

void TileView::showCount(const QString& text)
{
    if (count_->text() == text) {
        return;
    }
    int width = 0;
    const QFont font = countFontFor(text, countFont_, countMetrics_, width);
    if (count_->font() != font) {
        count_->setFont(font);
    }
    count_->setText(text);
    count_->resize(width, layout::tiles::count.height());
}

void TileView::showColour(CounterTile::Rgb colour)
{
    if (shownColour_ == colour) {
        return;
    }
    shownColour_ = colour;
    // The panel and its labels fill with the window colour, the name box with the base colour.
    const QColor shown = QColor::fromRgb(colour);
    QPalette panelPalette = palette();
    panelPalette.setColor(QPalette::Window, shown);
    panelPalette.setColor(QPalette::Base, shown);
    setPalette(panelPalette);
}
