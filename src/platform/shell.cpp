#include "platform/shell.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

bool OnPath(const std::string& name) {
    const char* p = std::getenv("PATH");
    if (!p) return false;
    for (;;) {
        const char* colon = std::strchr(p, ':');
        const size_t len = colon ? static_cast<size_t>(colon - p) : std::strlen(p);
        // An empty entry stands for the current folder.
        std::string candidate = len ? std::string(p, len) : std::string(1, '.');
        candidate += '/';
        candidate += name;
        if (IsExecutableFile(candidate)) return true;
        if (!colon) return false;
        p = colon + 1;
    }
}

// Children are not waited for by the caller; the ones that have ended are
// collected on each later start so they do not linger.
std::mutex g_childrenLock;
std::vector<pid_t> g_children;

void ReapEnded() {
    std::lock_guard<std::mutex> lock(g_childrenLock);
    for (size_t i = 0; i < g_children.size();) {
        int status = 0;
        pid_t r = waitpid(g_children[i], &status, WNOHANG);
        if (r == 0) {
            ++i;
            continue;
        }
        g_children[i] = g_children.back();
        g_children.pop_back();
    }
}

bool Spawn(const std::string& program, const std::vector<std::string>& argv, const std::string& folder) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    std::lock_guard<std::mutex> lock(g_childrenLock);
    g_children.push_back(pid);
    return true;
}

// A relative path that names something in the current folder, made
// absolute: the new process may start in another folder.
std::string Anchored(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    struct stat st{};
    if (stat(path.c_str(), &st) != 0) return path;
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) return path;
    std::string full(cwd);
    std::free(cwd);
    full.push_back('/');
    full.append(path);
    return full;
}

}  // namespace

bool ShellOpen(const std::string& file, const std::vector<std::string>& args, const std::string& folder) {
    ReapEnded();
    if (file.empty()) return false;
    std::string program;
    if (file.find('/') != std::string::npos) {
        if (IsExecutableFile(file)) program = Anchored(file);
    } else if (IsExecutableFile(file)) {
        program = Anchored(file);  // a program in the current folder
    } else if (OnPath(file)) {
        program = file;
    }
    if (!program.empty()) {
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        return Spawn(program, argv, folder);
    }
    return Spawn("xdg-open", {"xdg-open", Anchored(file)}, folder);
}

}  // namespace platform
