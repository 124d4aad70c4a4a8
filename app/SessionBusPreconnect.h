// Connects to the session bus on a thread of its own while the main thread builds the window.
// The toolkit's accessibility bridge connects to the bus with the window's first control, and the
// main thread would wait there for the bus daemon's answer or, in a session without a bus, for
// D-Bus to find none. The toolkit keeps one connection to the session bus for the whole program,
// made by whichever thread asks first, so the bridge then finds it made.
//
// Made right after the application object and destroyed before it: the thread is joined then.
// One file per platform, chosen by the build: where the toolkit has no session bus (Windows),
// nothing is done.
#pragma once

#include <thread>

class SessionBusPreconnect {
public:
    SessionBusPreconnect();

private:
    std::jthread connector_;
};
