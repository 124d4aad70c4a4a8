// Where a key stroke enters the counting: the key table and the key-down rule.
//
// keyDown() receives the key's virtual-key code. A keypad digit 1 to 9 whose tile is counting
// flashes that tile, adds one to it and, with the voice on, requests the digit's voice prompt.
// Then, whatever the key, the capture box is emptied; a failed prompt request propagates and
// leaves the box as it was.
#pragma once

#include "CounterBoard.h"
#include "VoicePrompt.h"

#include <array>
#include <cstdint>

using VirtualKey = std::uint16_t;

struct KeyRow {
    VirtualKey code;
    int digit;
};

// The keypad's digit keys as they report with Num Lock on, in keypad order; no other key counts.
inline constexpr std::array<KeyRow, 9> keyTable{{
    {0x67, 7},
    {0x68, 8},
    {0x69, 9},
    {0x64, 4},
    {0x65, 5},
    {0x66, 6},
    {0x61, 1},
    {0x62, 2},
    {0x63, 3},
}};

// The edit box that receives the strokes; it only echoes the last key typed.
class CaptureBox {
public:
    CaptureBox() = default;
    CaptureBox(const CaptureBox&) = delete;
    CaptureBox& operator=(const CaptureBox&) = delete;
    CaptureBox(CaptureBox&&) = delete;
    CaptureBox& operator=(CaptureBox&&) = delete;
    virtual ~CaptureBox() = default;

    virtual void clearText() = 0;
};

class KeypadCapture {
public:
    KeypadCapture(const CounterBoard& board, VoicePrompt& voicePrompt, CaptureBox& captureBox);

    // Throws VoicePromptError when the stroke's prompt cannot be played.
    void keyDown(VirtualKey code);

private:
    const CounterBoard& board_;
    VoicePrompt& voicePrompt_;
    CaptureBox& captureBox_;
};
