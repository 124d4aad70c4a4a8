// The window events of the sway compositor whose IPC socket SWAYSOCK names: a subscription to
// "window" events, read as they come. Sway sends "new" when a client's window is mapped, that is,
// when the client has committed its first frame, and "close" when it is gone.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>

class SwayWindows {
public:
    SwayWindows();
    SwayWindows(const SwayWindows&) = delete;
    SwayWindows& operator=(const SwayWindows&) = delete;
    SwayWindows(SwayWindows&&) = delete;
    SwayWindows& operator=(SwayWindows&&) = delete;
    ~SwayWindows();

    // Waits for the event `change` ("new", "close") of a window of process `pid`; false when
    // none came within `timeout`.
    [[nodiscard]] bool waitFor(const std::string& change, pid_t pid,
                               std::chrono::milliseconds timeout);

private:
    void send(unsigned type, const std::string& payload) const;
    // The next message's type and payload; false when none came within `timeout`.
    [[nodiscard]] bool receive(unsigned& type, std::string& payload,
                               std::chrono::milliseconds timeout) const;

    int socket_ = -1;
};
