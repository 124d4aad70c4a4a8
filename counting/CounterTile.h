// One counter tile: the count of one keypad digit, its two switches and its flash.
//
// The tile is the model that its controls display: the tags, the colour and the two pictures are
// derived from the state here, so what is shown can never disagree with it. Every change emits
// changed(); the tile's name is not held here, it is the name box's own text.
#pragma once

#include "TallyCount.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <cstdint>

class CounterTile : public QObject {
    Q_OBJECT

public:
    enum class Picture { EnableOn, EnableOff, VoiceOn, VoiceOff };
    Q_ENUM(Picture)

    static constexpr std::chrono::milliseconds flashDuration{200};
    // Colours as 0xRRGGBB.
    using Rgb = std::uint32_t;
    static constexpr Rgb white = 0xFFFFFF;
    static constexpr Rgb black = 0x000000;
    static constexpr Rgb lime = 0x00FF00;

    explicit CounterTile(int digit, QObject* parent = nullptr);

    [[nodiscard]] int digit() const { return digit_; }
    [[nodiscard]] TallyCount count() const { return count_; }
    [[nodiscard]] QString countText() const { return count_.text(); }
    [[nodiscard]] bool isCounting() const { return counting_; }
    [[nodiscard]] bool isVoiceOn() const { return voiceOn_; }
    [[nodiscard]] bool isFlashing() const { return flashing_; }

    // "+" while counting is on, "=" while it is off.
    [[nodiscard]] QString enableTag() const;
    // "V" while the voice prompt is on, "S" while it is silent.
    [[nodiscard]] QString voiceTag() const;
    // The colour of the tile and of its name box: black while switched off, lime while flashing,
    // white otherwise.
    [[nodiscard]] Rgb colour() const;
    [[nodiscard]] Picture enablePicture() const;
    [[nodiscard]] Picture voicePicture() const;

    void plus();
    void minus();
    void reset();
    void toggleEnable();
    void toggleVoice();

    // A counted keypad stroke: lime from now until flashDuration after the latest stroke, and one
    // more, announced as one change; ignored while switched off.
    void countStroke();
    // What the flash timer does when it fires.
    void endFlash();

Q_SIGNALS:
    void changed();

private:
    void setCount(TallyCount count);

    int digit_;
    TallyCount count_;
    bool counting_ = true;
    bool voiceOn_ = true;
    bool flashing_ = false;
    // Single-shot: each counted stroke restarts it, so it fires once, after the last stroke.
    QTimer flashTimer_;
};
