#include "SessionBusPreconnect.h"

SessionBusPreconnect::SessionBusPreconnect() = default;

SessionBusPreconnect::~SessionBusPreconnect() = default;
