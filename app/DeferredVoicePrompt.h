// The voice prompt player, made once the window has painted its first frame. The player's sound
// thread loads the sound library and opens the output device as soon as it starts: during the
// start-up it would compete with the window for the processor and for the dynamic loader, and map
// the sound libraries before the window is up. Made right after the first frame, it is ready long
// before anyone can stroke a key; a stroke that comes earlier makes it there and then.
#pragma once

#include "VoicePrompt.h"
#include "VoicePromptPlayer.h"

#include <QObject>

#include <memory>

class QWidget;

class DeferredVoicePrompt : public QObject, public VoicePrompt {
public:
    DeferredVoicePrompt() = default;

    // Makes the player when `window` has painted for the first time.
    void startAfterFirstPaintOf(QWidget& window);

    void PlayVoicePrompt(int digit) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    VoicePromptPlayer& player();

    std::unique_ptr<VoicePromptPlayer> player_;
};
