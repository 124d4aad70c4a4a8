// The voice prompt that a counted keypad stroke requests, and the error that ends a request.
//
// The key-down handling calls PlayVoicePrompt(digit) after counting the stroke; an implementation
// returns as soon as the prompt has started, or throws VoicePromptError with the sound service's
// own text, which the caller does not catch: the handling of that stroke ends there.
#pragma once

#include <QString>

#include <stdexcept>

class VoicePromptError : public std::runtime_error {
public:
    explicit VoicePromptError(const QString& message);

    [[nodiscard]] QString message() const;
};

class VoicePrompt {
public:
    VoicePrompt() = default;
    VoicePrompt(const VoicePrompt&) = delete;
    VoicePrompt& operator=(const VoicePrompt&) = delete;
    VoicePrompt(VoicePrompt&&) = delete;
    VoicePrompt& operator=(VoicePrompt&&) = delete;
    virtual ~VoicePrompt() = default;

    // Starts the prompt of `digit` (1 to 9) without waiting for it to end.
    virtual void PlayVoicePrompt(int digit) = 0;
};
