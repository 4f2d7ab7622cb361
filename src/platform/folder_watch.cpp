#include "platform/folder_watch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {
// Finished writes and changes of the tree; not IN_MODIFY, which fires while
// a file is still half written.
constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                             IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
// In a root's parent only the root's own name coming and going counts.
constexpr uint32_t kParentEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;

bool Below(const std::string& path, const std::string& root) {
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

std::string ParentOf(const std::string& dir) {
    const fs::path parent = fs::path(dir).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}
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

void FolderWatch::AddTree(const std::string& dir) {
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
}

// Forgets the watches of a root's tree (the folder went or moved away: its
// watches would follow the old folder, not the path).
void FolderWatch::DropTree(const std::string& root) {
    for (auto it = dirs_.begin(); it != dirs_.end();) {
        if (Below(it->second, root)) {
            ::inotify_rm_watch(fd_, it->first);
            it = dirs_.erase(it);
        } else {
            ++it;
        }
    }
    roots_[root] = false;
}

bool FolderWatch::Arm(const std::string& root) {
    if (!AddOne(root)) return false;
    roots_[root] = true;
    // Folders made while the root was copied in are watched too.
    AddTree(root);
    return true;
}

bool FolderWatch::Add(const std::string& dir) {
    if (fd_ < 0) return false;
    if (roots_.count(dir)) return true;
    const std::string parent = ParentOf(dir);
    bool parentWatched = false;
    for (const auto& [wd, p] : parents_) parentWatched = parentWatched || p == parent;
    if (!parentWatched) {
        const int wd = ::inotify_add_watch(fd_, parent.c_str(), kParentEvents | IN_ONLYDIR);
        if (wd >= 0) {
            parents_[wd] = parent;
            parentWatched = true;
        }
    }
    if (Arm(dir)) return true;
    std::error_code ec;
    if (fs::exists(dir, ec) || !parentWatched) return false;
    roots_[dir] = false;  // not there yet: armed when it appears
    return true;
}

bool FolderWatch::Watching(const std::string& dir) const { return roots_.count(dir) != 0; }

bool FolderWatch::Poll(std::string* what, bool* saved) {
    if (fd_ < 0) return false;
    bool changed = false;
    std::string first, last;
    auto note = [&](const std::string& path) {
        if (!changed) first = path;
        changed = true;
        if (hook_) hook_(path);
    };
    alignas(inotify_event) char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (char* p = buf; p < buf + n;) {
            auto* ev = reinterpret_cast<inotify_event*>(p);
            p += sizeof(inotify_event) + ev->len;
            std::string name = ev->len ? std::string(ev->name) : std::string();
            if (auto parent = parents_.find(ev->wd); parent != parents_.end()) {
                if (ev->mask & IN_IGNORED) {
                    parents_.erase(parent);
                    continue;
                }
                const std::string path = parent->second + "/" + name;
                auto root = roots_.find(path);
                if (root == roots_.end()) continue;
                if (ev->mask & (IN_DELETE | IN_MOVED_FROM)) {
                    DropTree(path);
                } else if (!root->second) {
                    Arm(path);
                }
                note(path);
                continue;
            }
            auto dir = dirs_.find(ev->wd);
            if (ev->mask & IN_IGNORED) {
                if (dir != dirs_.end()) {
                    if (roots_.count(dir->second)) roots_[dir->second] = false;
                    dirs_.erase(dir);
                }
                continue;
            }
            if (dir == dirs_.end()) continue;
            if (!name.empty() && ignored_ && ignored_(name)) continue;
            const std::string path = name.empty() ? dir->second : dir->second + "/" + name;
            if ((ev->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) && roots_.count(dir->second)) {
                // The root itself went or was moved away (its watch would
                // follow it to the new name): watched again when it is back.
                DropTree(path);
            } else if ((ev->mask & IN_ISDIR) && (ev->mask & (IN_CREATE | IN_MOVED_TO))) {
                // A folder made (or moved in) later is watched from now on,
                // with what was already put in it.
                AddOne(path);
                AddTree(path);
            }
            // Editors save through a temporary file renamed over the real
            // one: the file written last that is still there is the one saved.
            if (!(ev->mask & IN_ISDIR) && (ev->mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE))) last = path;
            note(path);
        }
    }
    // A root that came back without its parent saying so (the parent could
    // not be watched, or the event fell between two watches).
    std::vector<std::string> back;
    for (const auto& [root, armed] : roots_) {
        std::error_code ec;
        if (!armed && fs::is_directory(root, ec)) back.push_back(root);
    }
    for (const std::string& root : back) {
        if (Arm(root)) note(root);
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
