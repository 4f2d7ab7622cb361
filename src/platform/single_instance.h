// One running game per user and window: a listening abstract Unix socket
// whose name comes from the window's class and caption. A second instance
// connects to it, which asks the first to show its window.
#pragma once

#include <string>

namespace platform {

// The socket name for a window class and caption, for the current user.
std::string InstanceName(const std::string& className, const std::string& caption);

class InstanceServer {
public:
    InstanceServer() = default;
    ~InstanceServer() { Close(); }
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // Starts listening; false when another process already listens there.
    bool Listen(const std::string& name);
    // Accepts waiting connections from processes of the same user; true
    // when at least one asked for the window.
    bool TakeRequest();
    void Close();
    bool Listening() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// True when a process of the same user listens under `name`; the
// connection itself asks it to restore and activate its window.
bool InstanceSignal(const std::string& name);

}  // namespace platform
