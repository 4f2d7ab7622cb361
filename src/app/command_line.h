// Command-line rules of the host.
#pragma once

#include <string>
#include <vector>

namespace app {

// The configuration dialog is wanted when the first argument starts with
// '-', '/' or '\\' followed by 'c' or 'C' (only those two characters count).
bool DialogFlagWanted(const char* firstArg);

// True when `dir` is a folder holding a game: the required storage
// "pelk.stg", or the folder "pelk" standing in for it.
bool GameFolderCheck(const std::string& dir);

// The game folder named by the first argument (`brackenfold mygame/`), made
// absolute and ending in '/', or empty when the first argument is anything
// else. The caller takes that argument off the game's sys.argv.
std::string GameFolderArgGet(const char* firstArg);

// Splits a whole command line held as one string: spaces separate
// arguments; an argument starting with a double quote runs to the next lone
// double quote, a doubled double quote inside stands for one, and the
// closing quote is dropped.
std::vector<std::string> SplitCommandLine(const std::string& line);

}  // namespace app
