#include "app/command_line.h"

namespace app {

bool DialogFlagWanted(const char* a) {
    if (!a || !a[0] || !a[1]) return false;
    return (a[0] == '-' || a[0] == '/' || a[0] == '\\') && (a[1] == 'c' || a[1] == 'C');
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
            while (i < n) {
                if (line[i] == '"') {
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
