/*
 * Does nothing, so the environment stays as the toolkit finds it.
 */
#include "CompositorDecorations.h"

namespace compositorDecorations {

void leaveToTheCompositor() {}

} // namespace compositorDecorations
