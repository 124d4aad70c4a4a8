// Prompts on a stream of the PipeWire server.
#pragma once

#include "SoundOutput.h"

#include <memory>

class PipeWireOutput : public SoundOutput {
public:
    // An output on the server of this session; nullptr when none answers.
    [[nodiscard]] static std::unique_ptr<SoundOutput> open();
};
