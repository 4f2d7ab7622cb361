#include "test_files.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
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

std::string RunEngine(const std::string& dataDir, const std::string& env,
                      const std::string& args, int* status) {
    std::string cmd = "env BRACKENFOLD_DATA='" + dataDir + "' XDG_CONFIG_HOME='" + dataDir +
                      "/cfg' XDG_DATA_HOME='" + dataDir + "/data' BRACKENFOLD_VIDEO=headless " +
                      env + " " BF_BINARY_DIR "/brackenfold " + args + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int st = pclose(p);
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

}  // namespace bftest
