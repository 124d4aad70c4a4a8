// The entry point of a sound server output's module. The PulseAudio and PipeWire outputs are
// modules of their own, beside the sound module, which loads one only when it tries that server:
// each client library, with the libraries it needs, is mapped only where its server is used.
#pragma once

#include "SoundOutput.h"

// The name under which each output module's entry point is looked up.
inline constexpr const char* openSoundOutputSymbol = "quorvik_open_sound_output";

// An output on the module's server, owned by the caller; nullptr when the server does not answer.
// The module must stay loaded while the output lives.
extern "C" SoundOutput* quorvik_open_sound_output();
