// One pass of the host: bring the interpreter and the engine modules up, run
// the game's Main, and take everything down again in reverse order.
#pragma once

#include <string>
#include <vector>

namespace app {

// Fills the paths, creates the shared data folder, starts the interpreter
// with `argv` and creates the nine engine modules. True when all are ready.
bool HostInit(const std::vector<std::string>& argv, int iconId);
// Runs "import Main" in __main__; an escaping exception is printed.
void RunMain();
// Releases everything HostInit and the script made; safe after a failed init.
void HostShutdown();

// Folder and name of the executable, and the storage folder
// (BRACKENFOLD_DATA, default the executable's folder).
void ComputePaths();

// The process entry: command line, restart loop, exit code (0; 1 when the
// dialog was asked for and no display can show it).
int EngineMain(int argc, char** argv);

}  // namespace app
