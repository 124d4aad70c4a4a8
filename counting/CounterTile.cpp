/*
 * Keeps one digit's count, switches and flash, and works out tags, colour and pictures from them
 * on request. Steps, strokes and resets all store the count through setCount(), which announces
 * it, while the flash timer calls endFlash() to bring the colour back.
 */
#include "CounterTile.h"

CounterTile::CounterTile(int digit, QObject* parent)
    : QObject(parent)
    , digit_(digit)
{
    setObjectName(QStringLiteral("Tile_Key%1").arg(digit));
    flashTimer_.setObjectName(QStringLiteral("Timer_ChangeColor_Key%1").arg(digit));
    flashTimer_.setSingleShot(true);
    flashTimer_.setTimerType(Qt::PreciseTimer);
    flashTimer_.setInterval(flashDuration);
    connect(&flashTimer_, &QTimer::timeout, this, &CounterTile::endFlash);
}

QString CounterTile::enableTag() const
{
    return counting_ ? QStringLiteral("+") : QStringLiteral("=");
}

QString CounterTile::voiceTag() const
{
    return voiceOn_ ? QStringLiteral("V") : QStringLiteral("S");
}

CounterTile::Rgb CounterTile::colour() const
{
    if (!counting_) {
        return black;
    }
    return flashing_ ? lime : white;
}

CounterTile::Picture CounterTile::enablePicture() const
{
    return counting_ ? Picture::EnableOn : Picture::EnableOff;
}

CounterTile::Picture CounterTile::voicePicture() const
{
    return voiceOn_ ? Picture::VoiceOn : Picture::VoiceOff;
}

void CounterTile::plus()
{
    if (counting_) {
        setCount(count_.incremented());
    }
}

void CounterTile::minus()
{
    if (counting_) {
        setCount(count_.decremented());
    }
}

void CounterTile::reset()
{
    // Works while the tile is switched off too, unlike plus() and minus().
    setCount(TallyCount());
}

void CounterTile::toggleEnable()
{
    counting_ = !counting_;
    // Switching either way ends a flash at once: off shows black, on shows white.
    flashing_ = false;
    Q_EMIT changed();
}

void CounterTile::toggleVoice()
{
    voiceOn_ = !voiceOn_;
    Q_EMIT changed();
}

void CounterTile::countStroke()
{
    if (!counting_) {
        return;
    }
    // Starting a running timer restarts it: strokes at 0 and 150 ms keep the tile lime until 350
    // ms.
    flashTimer_.start();
    // Set before setCount(), whose changed() must find both the colour and the count up to date.
    flashing_ = true;
    setCount(count_.incremented());
}

void CounterTile::endFlash()
{
    // toggleEnable() leaves the timer running, so it can fire after the flash has ended; nothing
    // is announced then.
    if (flashing_) {
        flashing_ = false;
        Q_EMIT changed();
    }
}

void CounterTile::setCount(TallyCount count)
{
    count_ = count;
    Q_EMIT changed();
}
