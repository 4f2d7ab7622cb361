#include "platform/folder_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace platform {

namespace {
// Finished writes and changes of the tree; not IN_MODIFY, which fires while
// a file is still half written.
constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                             IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
}  // namespace

FolderWatch::FolderWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

FolderWatch::~FolderWatch() {
    if (fd_ >= 0) ::close(fd_);
}

bool FolderWatch::AddOne(const std::string& dir) {
    int wd = ::inotify_add_watch(fd_, dir.c_str(), kEvents | IN_ONLYDIR);
    if (wd < 0) return false;
    dirs_[wd] = dir;
    return true;
}

bool FolderWatch::Add(const std::string& dir) {
    if (fd_ < 0) return false;
    if (roots_.count(dir)) return true;
    if (!AddOne(dir)) return false;
    roots_[dir] = 1;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!it->is_directory(ec)) continue;
        if (ignored_ && ignored_(it->path().filename().string())) {
            it.disable_recursion_pending();
            continue;
        }
        AddOne(it->path().string());
    }
    return true;
}

bool FolderWatch::Watching(const std::string& dir) const { return roots_.count(dir) != 0; }

bool FolderWatch::Poll(std::string* what, bool* saved) {
    if (fd_ < 0) return false;
    bool changed = false;
    std::string first, last;
    alignas(inotify_event) char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (char* p = buf; p < buf + n;) {
            auto* ev = reinterpret_cast<inotify_event*>(p);
            p += sizeof(inotify_event) + ev->len;
            auto dir = dirs_.find(ev->wd);
            if (ev->mask & IN_IGNORED) {
                if (dir != dirs_.end()) dirs_.erase(dir);
                continue;
            }
            if (dir == dirs_.end()) continue;
            std::string name = ev->len ? std::string(ev->name) : std::string();
            if (!name.empty() && ignored_ && ignored_(name)) continue;
            const std::string path = name.empty() ? dir->second : dir->second + "/" + name;
            // A folder made (or moved in) later is watched from now on.
            if ((ev->mask & IN_ISDIR) && (ev->mask & (IN_CREATE | IN_MOVED_TO))) AddOne(path);
            if (!changed) first = path;
            // Editors save through a temporary file renamed over the real
            // one: the file written last that is still there is the one saved.
            if (!(ev->mask & IN_ISDIR) && (ev->mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE))) last = path;
            changed = true;
        }
    }
    if (!last.empty()) {
        std::error_code ec;
        if (!fs::is_regular_file(last, ec)) last.clear();
    }
    if (changed && what) *what = last.empty() ? first : last;
    if (saved) *saved = !last.empty();
    return changed;
}

bool FolderWatch::Wait(int timeoutMs) {
    if (fd_ < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r > 0;
}

}  // namespace platform
