// Command-line rules of the host.
#pragma once

#include <string>
#include <vector>

namespace app {

// The configuration dialog is wanted when the first argument starts with
// '-', '/' or '\\' followed by 'c' or 'C' (only those two characters count).
bool DialogFlagWanted(const char* firstArg);

// Splits a whole command line held as one string: spaces separate
// arguments; an argument starting with a double quote runs to the next lone
// double quote, a doubled double quote inside stands for one, and the
// closing quote is dropped.
std::vector<std::string> SplitCommandLine(const std::string& line);

}  // namespace app
