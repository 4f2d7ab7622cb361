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
// Value of an environment variable, or `fallback` when unset or empty.
std::string EnvOr(const char* name, const std::string& fallback);

}  // namespace platform
