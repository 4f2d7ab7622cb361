#include "platform/single_instance.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

namespace {

// The abstract name starts with a NUL byte; it lives in the kernel only, so
// nothing is left behind when a process dies.
bool FillAddress(const std::string& name, sockaddr_un* addr, socklen_t* len) {
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    if (name.size() + 1 > sizeof addr->sun_path) return false;
    std::memcpy(addr->sun_path + 1, name.data(), name.size());
    *len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return true;
}

// Abstract names are visible to every user, so each side checks that the
// other runs as the same user.
bool PeerIsSameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == getuid();
}

uint64_t Fnv1a(const std::string& s) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

std::string InstanceName(const std::string& className, const std::string& caption) {
    std::string name = "brackenfold/" + std::to_string(getuid()) + "/" + className + "/";
    // Long captions are folded into a hash so the name fits the address.
    if (name.size() + caption.size() + 1 >= sizeof(sockaddr_un::sun_path)) {
        char hex[17];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Fnv1a(caption)));
        return name + "#" + hex;
    }
    return name + caption;
}

bool InstanceServer::Listen(const std::string& name) {
    Close();
    sockaddr_un addr;
    socklen_t len = 0;
    if (!FillAddress(name, &addr, &len)) return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || listen(fd, 8) != 0) {
        close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

bool InstanceServer::TakeRequest() {
    if (fd_ < 0) return false;
    bool asked = false;
    for (;;) {
        int c = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0) break;  // EAGAIN: nobody waiting
        if (PeerIsSameUser(c)) asked = true;
        close(c);
    }
    return asked;
}

void InstanceServer::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

bool InstanceSignal(const std::string& name) {
    sockaddr_un addr;
    socklen_t len = 0;
    if (!FillAddress(name, &addr, &len)) return false;
    // Non-blocking, so a stuck first instance cannot hang the second.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool found = connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0 && PeerIsSameUser(fd);
    close(fd);
    return found;
}

}  // namespace platform
