/*
 * Forwards each call to one optional device, absent after a rest; without it, stopping does
 * nothing and the queue counts as empty.
 */
#include "SdlOutput.h"

std::unique_ptr<SoundOutput> SdlOutput::open()
{
    std::unique_ptr<SdlOutput> output(new SdlOutput);
    output->device_.emplace();
    if (!output->device_->isOpen()) {
        return nullptr;
    }
    return output;
}

void SdlOutput::play(std::span<const std::uint8_t> samples)
{
    if (!device_) {
        device_.emplace();
        if (!device_->isOpen()) {
            device_.reset();
            // Nothing clears this again, so one failed reopening leaves the output lost for good.
            lost_ = true;
            return;
        }
    }
    device_->replace(samples);
}

void SdlOutput::stop()
{
    if (device_) {
        device_->stop();
    }
}

std::size_t SdlOutput::queuedBytes()
{
    return device_ ? device_->queuedBytes() : 0;
}

bool SdlOutput::isLost()
{
    return lost_ || (device_ && device_->isLost());
}

void SdlOutput::rest()
{
    device_.reset();
}
