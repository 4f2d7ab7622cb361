/*
 * Works out where user, system and executable files live on a POSIX system, using environment
 * variables with passwd-database fallbacks, and creates and tests folders with mkdir and stat. The
 * game-data folder is plain process state that reads empty until GameDataDirSet stores a value.
 */
#include "platform/paths.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {
std::string g_gameDataDir;

// HOME wins when it is set and non-empty, then the passwd entry of the real user; with neither,
// ConfigHome yields "/.config".
std::string HomeDir() {
    const char* h = std::getenv("HOME");
    if (h && *h) return h;
    if (struct passwd* pw = getpwuid(getuid())) return pw->pw_dir ? pw->pw_dir : "";
    return "";
}
}  // namespace

std::string ExecutablePath() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink writes no terminating null, so the string is built from the length it returns.
    if (n <= 0) return {};
    return std::string(buf, static_cast<size_t>(n));
}

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? std::string(v) : fallback;
}

std::string ConfigHome() { return EnvOr("XDG_CONFIG_HOME", HomeDir() + "/.config"); }
std::string DataHome() { return EnvOr("XDG_DATA_HOME", HomeDir() + "/.local/share"); }
std::string SystemConfigDir() { return EnvOr("BRACKENFOLD_SYSTEM_CONFIG", "/etc/xdg"); }

std::string LoginName() {
    if (struct passwd* pw = getpwuid(geteuid())) {
        if (pw->pw_name) return pw->pw_name;
    }
    return {};
}

bool MakeDir(const std::string& path) {
    if (::mkdir(path.c_str(), 0755) == 0) return true;
    struct stat st;
    // A failed mkdir still succeeds when the name already exists as a folder; an existing regular
    // file of that name gives false.
    return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirPath(const std::string& path) {
    // Starting the search at index 1 skips a leading '/': for "/a/b/c" this creates "/a" and then
    // "/a/b" with their results ignored, and only the final folder's outcome is returned.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        MakeDir(path.substr(0, slash));
    }
    return MakeDir(path);
}

void GameDataDirSet(const std::string& dir) { g_gameDataDir = dir; }
const std::string& GameDataDirGet() { return g_gameDataDir; }

bool FolderCheck(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileCheck(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string PathAbsoluteGet(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return path;
    std::string out = buf;
    // Only a cwd of "/" already ends in a slash: "x" becomes "/x" there, and "/home/u/x" in
    // "/home/u".
    if (out.back() != '/') out += '/';
    return out + path;
}

}  // namespace platform
