// The entry point of the sound module, which the voice prompt player loads at run time.

#include "ModuleSoundBackend.h"

// NOLINTNEXTLINE(readability-identifier-naming): a C name, looked up by the loader.
extern "C" SoundBackend* quorvik_create_sound_backend()
{
    return new ModuleSoundBackend;
}
