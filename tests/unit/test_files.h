// Small helpers for tests that need files on disk.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "storage/storage_writer.h"

namespace bftest {

// A folder removed when the test ends.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

void WriteFile(const std::string& path, const std::string& data);

// Builds a storage from (path, data) pairs; fails the test on a builder error.
std::string BuildStorage(std::initializer_list<std::pair<std::string, std::string>> entries);
std::string BuildStorage(const std::vector<std::pair<std::string, std::string>>& entries);

// Runs the engine executable with BRACKENFOLD_DATA=`dataDir`, settings and
// data folders inside it, headless, plus `env` (NAME=value words) and `args`.
// Returns stdout and stderr together; `status` gets the exit code.
std::string RunEngine(const std::string& dataDir, const std::string& env = "",
                      const std::string& args = "", int* status = nullptr);

// The engine started like RunEngine but in the background, so a test can act
// on it while it runs (send signals, change files under it). Output goes to
// a file in `dataDir`. A process still running at destruction is killed.
class EngineProcess {
public:
    EngineProcess(const std::string& dataDir, const std::string& env = "");
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    pid_t Pid() const { return pid_; }
    void Signal(int sig);
    // Waits for the end: the exit status, or -N when signal N ended it, or
    // -1000 when it still runs after `seconds` (it is then killed).
    int Wait(double seconds);
    // Stdout and stderr so far.
    std::string Output() const;

private:
    pid_t pid_ = -1;
    std::string outPath_;
};

// Waits up to `seconds` for `path` to exist.
bool WaitForFile(const std::string& path, double seconds);

}  // namespace bftest
