#include "test_files.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace bftest {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "bftest.XXXXXX").string();
    char* p = ::mkdtemp(tmpl.data());
    path_ = p ? p : "";
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

std::string BuildStorage(std::initializer_list<std::pair<std::string, std::string>> entries) {
    gl::StorageBuilder b;
    std::string err, out;
    for (auto& [path, data] : entries) {
        EXPECT_TRUE(b.AddFile(path, data, &err)) << err;
    }
    EXPECT_TRUE(b.Build(&out, &err)) << err;
    return out;
}

}  // namespace bftest
