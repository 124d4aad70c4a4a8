/*
 * Makes the player once, through player(), on whichever comes first: the timer queued by the
 * window's first paint event, or a prompt asked for earlier.
 */
#include "DeferredVoicePrompt.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

void DeferredVoicePrompt::startAfterFirstPaintOf(QWidget& window)
{
    window.installEventFilter(this);
}

void DeferredVoicePrompt::PlayVoicePrompt(int digit)
{
    player().PlayVoicePrompt(digit);
}

bool DeferredVoicePrompt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        // Later paints must not queue further timers.
        watched->removeEventFilter(this);
        // Once the painted frame has gone to the screen.
        QTimer::singleShot(0, this, [this] { player(); });
    }
    // The window still has to handle the event.
    return false;
}

VoicePromptPlayer& DeferredVoicePrompt::player()
{
    if (!player_) {
        player_ = std::make_unique<VoicePromptPlayer>();
    }
    return *player_;
}
