/*
 * Opens the session bus connection on connector_, dropping the returned handle.
 */
#include "SessionBusPreconnect.h"

#include <QDBusConnection>

SessionBusPreconnect::SessionBusPreconnect()
    : connector_([] { QDBusConnection::sessionBus(); })
{
}
