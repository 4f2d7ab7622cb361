// Small helpers for tests that need files on disk.
#pragma once

#include <filesystem>
#include <string>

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

// Runs the engine executable with BRACKENFOLD_DATA=`dataDir`, settings and
// data folders inside it, headless, plus `env` (NAME=value words) and `args`.
// Returns stdout and stderr together; `status` gets the exit code.
std::string RunEngine(const std::string& dataDir, const std::string& env = "",
                      const std::string& args = "", int* status = nullptr);

}  // namespace bftest
