// The command line's own options: --help and --version.
#pragma once

namespace app {

// Prints the usage for "--help" or "-h", the version for "--version", and
// returns true; any other first argument starts the game.
bool UsageWanted(const char* firstArg);

// The usage text: what the command line takes, the environment variables
// and the exit statuses.
const char* UsageText();

}  // namespace app
