/*
 * Reads the host's command line: whether the first argument asks for the configuration dialog,
 * whether it names an existing game folder (returned absolute, ending in '/'), and how one
 * command-line string splits into arguments.
 */
#include "app/command_line.h"

#include "platform/paths.h"

namespace app {

bool DialogFlagWanted(const char* a) {
    // Needs at least two characters, so null, "" or "-" alone are never the flag; later characters
    // are ignored, so "-config" counts.
    if (!a || !a[0] || !a[1]) return false;
    return (a[0] == '-' || a[0] == '/' || a[0] == '\\') && (a[1] == 'c' || a[1] == 'C');
}

bool GameFolderCheck(const std::string& dir) {
    if (dir.empty()) return false;
    const std::string base = dir.back() == '/' ? dir : dir + '/';
    return platform::FileCheck(base + "pelk.stg") || platform::FolderCheck(base + "pelk");
}

std::string GameFolderArgGet(const char* a) {
    // Options never name a folder, even when one of that name exists.
    if (!a || !a[0] || a[0] == '-') return {};
    std::string dir = a;
    if (!platform::FolderCheck(dir) || !GameFolderCheck(dir)) return {};
    dir = platform::PathAbsoluteGet(dir);
    if (dir.back() != '/') dir += '/';
    return dir;
}

std::vector<std::string> SplitCommandLine(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0, n = line.size();
    for (;;) {
        while (i < n && line[i] == ' ') ++i;
        if (i >= n) break;
        std::string arg;
        if (line[i] == '"') {
            ++i;
            // An unclosed quote runs to the end of the line, and a lone "" gives an empty
            // argument.
            while (i < n) {
                if (line[i] == '"') {
                    // A doubled quote inside quotes yields one: "a""b" gives a"b.
                    if (i + 1 < n && line[i + 1] == '"') {
                        arg += '"';
                        i += 2;
                        continue;
                    }
                    ++i;  // the closing quote
                    break;
                }
                arg += line[i++];
            }
        } else {
            while (i < n && line[i] != ' ') arg += line[i++];
        }
        out.push_back(std::move(arg));
    }
    return out;
}

}  // namespace app
