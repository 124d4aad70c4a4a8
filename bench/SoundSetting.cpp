/*
 * Turns the setting's name into a running sound server or none; from then on, whether server_ is
 * set decides both the row label and the goal.
 */
#include "SoundSetting.h"

#include "Processes.h"

#include <QtGlobal>

namespace {
constexpr double goalWithServer = 1.15;
constexpr double goalWithoutServer = 1.25;
} // namespace

SoundSetting::SoundSetting(const std::string& name)
{
    if (name == "pulseaudio") {
        server_ = std::make_unique<SoundServer>(SoundServer::Kind::PulseAudio, 0);
        if (!server_->start()) {
            processes::fail("PulseAudio did not start: " + server_->error().toStdString());
        }
    } else if (name == "none") {
        // An inherited value would otherwise pass to the programs started later and choose their
        // audio driver.
        qunsetenv("SDL_AUDIODRIVER");
    } else {
        processes::fail("no such sound setting: " + name + " (pulseaudio or none)");
    }
}

std::string SoundSetting::desktop(const std::string& display) const
{
    return display + (server_ ? ", PulseAudio running" : ", no sound server");
}

double SoundSetting::goal() const
{
    return server_ ? goalWithServer : goalWithoutServer;
}
