// Watching folder trees for saved files (inotify), for reloading a game
// while it is developed from folders.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace platform {

class FolderWatch {
public:
    FolderWatch();
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Names whose changes do not count (editor swap and backup files); the
    // folders they name are not entered either.
    void IgnoreSet(std::function<bool(const std::string& name)> ignored) {
        ignored_ = std::move(ignored);
    }
    // Called with the path of every change Poll reads, not only the first.
    void ChangeHookSet(std::function<void(const std::string& path)> hook) { hook_ = std::move(hook); }
    // Watches `dir` and every folder below it (folders made later too), and
    // its parent for `dir` itself going and coming back: a folder replaced
    // or re-created (a checkout, `rm -rf` and a copy, an editor's safe
    // save) is watched again as soon as it exists. A `dir` that does not
    // exist yet is watched from when it appears. False when the system
    // refuses (no inotify, too many watches).
    bool Add(const std::string& dir);
    bool Watching(const std::string& dir) const;
    // Reads what happened since the last call without waiting: true when a
    // file was written and closed, created, deleted or renamed in a watched
    // tree, or a watched folder went or came back. `what` gets the path of
    // the file saved last that is still there (an editor's temporary file
    // renamed over the real one gives the real one), else of the first
    // change; `saved` says which of the two it is.
    bool Poll(std::string* what = nullptr, bool* saved = nullptr);
    // Sleeps until something happens in a watched tree or `timeoutMs`
    // passes (-1: no limit); true when there is something to Poll.
    bool Wait(int timeoutMs);

private:
    bool AddOne(const std::string& dir);
    void AddTree(const std::string& dir);
    void DropTree(const std::string& root);
    bool Arm(const std::string& root);
    int fd_ = -1;
    std::map<int, std::string> dirs_;    // watch descriptor -> folder
    std::map<std::string, bool> roots_;  // root -> armed (its own watch is live)
    std::map<int, std::string> parents_;  // watch descriptor -> a root's parent folder
    std::function<bool(const std::string&)> ignored_;
    std::function<void(const std::string&)> hook_;
};

}  // namespace platform
