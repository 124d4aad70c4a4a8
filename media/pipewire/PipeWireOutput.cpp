#include "PipeWireOutput.h"

std::unique_ptr<SoundOutput> PipeWireOutput::open()
{
    return nullptr;
}
