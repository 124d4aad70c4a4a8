/*
 * Starts no thread, so destroying connector_ has nothing to join.
 */
#include "SessionBusPreconnect.h"

SessionBusPreconnect::SessionBusPreconnect() = default;
