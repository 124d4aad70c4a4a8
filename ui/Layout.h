// The fixed layout of the main window: every position and size, in pixels at 96 dpi, relative to
// the parent's client area. Controls are placed from these tables; nothing is moved afterwards.
#pragma once

#include <QRect>
#include <QSize>

namespace layout {

inline constexpr QSize clientArea{842, 575};

// Children of the window.
inline constexpr QRect pageControl{0, 0, 842, 556};
inline constexpr QRect statusBar{0, 556, 842, 19};

// Children of the page.
inline constexpr QRect topLine{3, 1, 830, 2};
inline constexpr QRect middleLine{3, 483, 830, 2};
inline constexpr QRect bottomLine{3, 522, 830, 2};
inline constexpr QRect controlPanel{663, 329, 140, 150};
inline constexpr QRect summaryBox{2, 493, 830, 21};
inline constexpr QSize glyphHolder{28, 28};
inline constexpr QSize tile{200, 150};

// The tiles form a 3 x 3 grid in keypad order, 10 px apart.
[[nodiscard]] constexpr QRect tileAt(int keypadIndex)
{
    constexpr int left = 3;
    constexpr int top = 9;
    constexpr int pitchAcross = 210;
    constexpr int pitchDown = 160;
    return {left + (keypadIndex % 3) * pitchAcross, top + (keypadIndex / 3) * pitchDown,
            tile.width(), tile.height()};
}

// Children of a tile, listed in creation order: later ones lie above earlier ones.
namespace tiles {
inline constexpr QRect plusButton{173, 26, 20, 20};
inline constexpr QRect resetButton{14, 74, 35, 35};
inline constexpr QRect enableButton{55, 74, 35, 35};
inline constexpr QRect keyIndicator{167, 79, 13, 29};
inline constexpr QRect minusButton{173, 48, 20, 20};
inline constexpr QRect enableTag{182, 79, 6, 13};
inline constexpr QRect voiceButton{97, 74, 35, 35};
inline constexpr QRect voiceTag{182, 91, 7, 13};
inline constexpr QRect count{19, 5, 36, 72};
inline constexpr QRect nameBox{14, 112, 173, 28};
} // namespace tiles

// Children of the control panel.
namespace control {
inline constexpr QRect startButton{11, 61, 120, 50};
inline constexpr QRect summaryButton{11, 114, 120, 30};
inline constexpr QRect captureBox{10, 10, 120, 45};
} // namespace control

// Font heights in pixels.
namespace fonts {
inline constexpr int window = 11;
inline constexpr int keyIndicator = 24;
inline constexpr int tag = 11;
inline constexpr int count = 64;
inline constexpr int nameBox = 16;
inline constexpr int captureBox = 32;
} // namespace fonts

} // namespace layout
