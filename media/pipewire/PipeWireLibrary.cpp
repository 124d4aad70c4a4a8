// The entry point of the PipeWire output's library, which the servers' sound module loads only
// when it tries PipeWire (ServerOutputs.cpp).

#include "PipeWireOutput.h"

// NOLINTNEXTLINE(readability-identifier-naming): a C name, looked up by the loader.
extern "C" SoundOutput* quorvik_open_pipewire_output()
{
    return PipeWireOutput::open().release();
}
