// Where things live on this system.
#pragma once

#include <string>

namespace platform {

// Full path of the running executable ("/proc/self/exe"), or empty.
std::string ExecutablePath();
// $XDG_CONFIG_HOME or ~/.config, without a trailing '/'.
std::string ConfigHome();
// $XDG_DATA_HOME or ~/.local/share, without a trailing '/'.
std::string DataHome();
// The system-wide settings folder: $BRACKENFOLD_SYSTEM_CONFIG, or /etc/xdg.
std::string SystemConfigDir();
// The user's login name, or empty.
std::string LoginName();
// Creates one folder; an existing folder counts as success.
bool MakeDir(const std::string& path);
// Creates a folder and every missing folder above it (as `mkdir -p`).
bool MakeDirPath(const std::string& path);
// True when `path` names a folder (or a link to one).
bool FolderCheck(const std::string& path);
// True when `path` names a regular file (or a link to one).
bool FileCheck(const std::string& path);
// `path` made absolute against the current folder (not resolving links).
std::string PathAbsoluteGet(const std::string& path);
// The folder of the game's storages (ending in '/'), set by the host at
// start, for lower layers that look for plain files beside the storages.
void GameDataDirSet(const std::string& dir);
const std::string& GameDataDirGet();
// Value of an environment variable, or `fallback` when unset or empty.
std::string EnvOr(const char* name, const std::string& fallback);

}  // namespace platform
