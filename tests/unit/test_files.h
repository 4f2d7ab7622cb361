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

}  // namespace bftest
