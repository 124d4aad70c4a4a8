// The PulseAudio output's module.

#include "PulseOutput.h"
#include "SoundOutputModule.h"

// NOLINTNEXTLINE(readability-identifier-naming): a C name, looked up by the loader.
extern "C" SoundOutput* quorvik_open_sound_output()
{
    return PulseOutput::open().release();
}
