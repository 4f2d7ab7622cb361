// One pass of the host: bring the interpreter and the engine modules up, run
// the game's Main, and take everything down again in reverse order.
#pragma once

#include <string>
#include <vector>

namespace app {

// Fills the paths, creates the shared data folder, starts the interpreter
// with `argv` and creates the nine engine modules. True when all are ready.
bool HostInit(const std::vector<std::string>& argv, int iconId);
// Runs "import Main" in __main__ and sets `status` to the pass's exit
// status. An escaping exception is printed and the result is false;
// SystemExit and KeyboardInterrupt count as a normal end (see
// script::ReportMainEnd for their statuses).
bool RunMain(int* status);
// Releases everything HostInit and the script made; safe after a failed init.
void HostShutdown();

// Folder and name of the executable, and the storage folder (see
// DataDirFind).
void ComputePaths();

// The storage folder: the game folder named on the command line, else
// BRACKENFOLD_DATA, else the executable's folder when it holds a game, else
// the installed game in <exeDir>/../share/brackenfold/ when there is one,
// else the executable's folder. Every argument and the result end in '/'
// (empty arguments count as not given).
std::string DataDirFind(const std::string& gameFolder, const std::string& envData, const std::string& exeDir);

// Exit statuses of the process.
enum ExitStatus : int {
    kExitOk = 0,
    kExitScriptFailed = 1,   // Main (the game) ended with an exception, or the
                             // dialog was asked for and no display can show it
    kExitNoContent = 2,      // a required storage or the string table is missing or damaged
    kExitEngineFailed = 3,   // the interpreter or an engine module could not start
    // sys.exit(n) gives n; KeyboardInterrupt 130; a termination signal
    // 128 + its number.
};

// The process entry: command line (--help and --version print and end),
// restart loop, exit status of the last pass.
int EngineMain(int argc, char** argv);

}  // namespace app
