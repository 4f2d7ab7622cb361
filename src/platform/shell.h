// Starting other programs and opening files with the desktop's default
// program, without a shell in between.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Runs `file` with `args` when it is an executable (a path, or a name found
// on PATH); anything else (a document, a folder, a URL) is handed to
// xdg-open. `folder`, when not empty, becomes the working folder of the new
// process. True when the process started.
bool ShellOpen(const std::string& file, const std::vector<std::string>& args, const std::string& folder);

}  // namespace platform
