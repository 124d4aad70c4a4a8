#include "StandardStreams.h"

namespace standardStreams {

void makeSafe() {}

} // namespace standardStreams
