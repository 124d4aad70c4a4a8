#include "PulseOutput.h"

std::unique_ptr<SoundOutput> PulseOutput::open()
{
    return nullptr;
}
