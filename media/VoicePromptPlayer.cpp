#include "VoicePromptPlayer.h"

#include "PromptSound.h"

#include <QCoreApplication>
#include <utility>

QString VoicePromptPlayer::executableFolder()
{
    return QCoreApplication::applicationDirPath();
}

VoicePromptPlayer::VoicePromptPlayer(std::function<QString()> promptFolder)
    : promptFolder_(std::move(promptFolder))
{
}

void VoicePromptPlayer::PlayVoicePrompt(int digit)
{
    const QString file = promptFolder_() + u'/' + QString::number(digit) + QStringLiteral(".wav");
    // Decoded before the device is touched: a prompt that fails leaves the one still sounding.
    const PromptSound sound = PromptSound::fromFile(file, AudioOutput::spec());
    if (!output_) {
        output_.emplace();
    }
    output_->replace(sound.samples());
}
