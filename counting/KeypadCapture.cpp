/*
 * Finds the key's row in the key table and passes the stroke to that digit's tile, then to the
 * voice prompt.
 */
#include "KeypadCapture.h"

KeypadCapture::KeypadCapture(const CounterBoard& board, VoicePrompt& voicePrompt,
                             CaptureBox& captureBox)
    : board_(board)
    , voicePrompt_(voicePrompt)
    , captureBox_(captureBox)
{
}

void KeypadCapture::keyDown(VirtualKey code)
{
    for (const KeyRow& row : keyTable) {
        if (row.code != code) {
            continue;
        }
        CounterTile& tile = board_.tile(row.digit);
        if (!tile.isCounting()) {
            continue;
        }
        // Counted before the prompt is requested, so a prompt that throws does not lose the count.
        tile.countStroke();
        if (tile.isVoiceOn()) {
            voicePrompt_.PlayVoicePrompt(row.digit);
        }
    }
    captureBox_.clearText();
}
