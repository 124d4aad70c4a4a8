/*
 * Stores the message as UTF-8 in std::runtime_error and converts it back.
 */
#include "VoicePrompt.h"

VoicePromptError::VoicePromptError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QString VoicePromptError::message() const
{
    return QString::fromStdString(what());
}
