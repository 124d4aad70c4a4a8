// The PipeWire output's module.

#include "PipeWireOutput.h"
#include "SoundOutputModule.h"

// NOLINTNEXTLINE(readability-identifier-naming): a C name, looked up by the loader.
extern "C" SoundOutput* quorvik_open_sound_output()
{
    return PipeWireOutput::open().release();
}
