// One counter tile on screen: the panel with its count, key digit, tags, five picture buttons and
// name box. It shows the state of one CounterTile (refreshed on every change) and performs the
// tile's operations when its buttons are clicked. The name is the name box's own text.
#pragma once

#include "BevelPanel.h"
#include "CounterTile.h"
#include "TextBox.h"

#include <QFont>
#include <QFontMetrics>
#include <QIcon>

#include <optional>

class QLabel;
class QLineEdit;
class SpeedButton;

// The hidden buttons that hold the switch pictures, and the pictures every tile shares.
struct TilePictures {
    QIcon plus;
    QIcon minus;
    QIcon reset;
    const SpeedButton* enableOn;
    const SpeedButton* enableOff;
    const SpeedButton* voiceOn;
    const SpeedButton* voiceOff;
};

class TileView : public BevelPanel {
    Q_OBJECT

public:
    TileView(CounterTile& tile, const TilePictures& pictures, QWidget* parent);

    [[nodiscard]] int digit() const { return tile_.digit(); }
    [[nodiscard]] QLineEdit* nameBox() const { return nameBox_; }
    [[nodiscard]] QString name() const;

private:
    SpeedButton* addButton(const QString& role, QRect geometry, const QIcon& picture);
    QLabel* addLabel(const QString& role, QRect geometry, const QFont& font);
    [[nodiscard]] QIcon pictureOf(CounterTile::Picture picture) const;
    void refresh();
    void showCount(const QString& text);
    void showColour(CounterTile::Rgb colour);

    CounterTile& tile_;
    const TilePictures& pictures_;
    // The count's own font, and its metrics, which every stroke measures its count with.
    const QFont countFont_;
    const QFontMetrics countMetrics_;
    SpeedButton* enableButton_ = nullptr;
    SpeedButton* voiceButton_ = nullptr;
    QLabel* enableTag_ = nullptr;
    QLabel* voiceTag_ = nullptr;
    QLabel* count_ = nullptr;
    TextBox* nameBox_ = nullptr;
    std::optional<CounterTile::Rgb> shownColour_;
};
