/*
 * Helpers that give unit tests files on disk and child processes. TempDir owns a fresh mkdtemp
 * folder and removes it recursively on destruction; RunEngine runs the engine through sh in the
 * foreground and returns its merged output, while EngineProcess forks it in the background,
 * writing output to a file that Output reads back. Wait and WaitForFile poll every 10 ms against a
 * steady_clock deadline.
 */
#include "test_files.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace bftest {

TempDir::TempDir() {
    // mkdtemp rewrites the XXXXXX in place, so the template must be a writable buffer, which
    // std::string::data() gives since C++17.
    std::string tmpl = (std::filesystem::temp_directory_path() / "bftest.XXXXXX").string();
    char* p = ::mkdtemp(tmpl.data());
    // On failure path_ is empty, File() then yields paths like "/name", and the destructor removes
    // nothing.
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
    return BuildStorage(std::vector<std::pair<std::string, std::string>>(entries));
}

std::string BuildStorage(const std::vector<std::pair<std::string, std::string>>& entries) {
    gl::StorageBuilder b;
    std::string err, out;
    for (auto& [path, data] : entries) {
        // EXPECT rather than ASSERT: a failing entry is recorded, the rest are still added, and
        // whatever Build produces is returned.
        EXPECT_TRUE(b.AddFile(path, data, &err)) << err;
    }
    EXPECT_TRUE(b.Build(&out, &err)) << err;
    return out;
}

std::string RunEngine(const std::string& dataDir, const std::string& env,
                      const std::string& args, int* status) {
    // The paths set here are single-quoted for sh; env and args are spliced in raw, so sh splits
    // them into words.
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

EngineProcess::EngineProcess(const std::string& dataDir, const std::string& env)
    : outPath_(dataDir + "/engine-output.txt") {
    // exec makes sh replace itself with env, which in turn execs the engine, so pid_ names the
    // engine process itself and Signal reaches it directly.
    const std::string cmd = "exec env BRACKENFOLD_DATA='" + dataDir + "' XDG_CONFIG_HOME='" + dataDir +
                            "/cfg' XDG_DATA_HOME='" + dataDir + "/data' BRACKENFOLD_VIDEO=headless " + env +
                            " " BF_BINARY_DIR "/brackenfold";
    pid_ = ::fork();
    if (pid_ == 0) {
        // In the child, stdout and stderr both go to the truncated output file; if it cannot be
        // opened they stay those of the test.
        int fd = ::open(outPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
            ::close(fd);
        }
        ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
}

EngineProcess::~EngineProcess() {
    // Wait(0) has a deadline already passed: an exited child is reaped, a running one gets SIGKILL
    // after one poll.
    if (pid_ > 0) Wait(0);
}

void EngineProcess::Signal(int sig) {
    if (pid_ > 0) ::kill(pid_, sig);
}

int EngineProcess::Wait(double seconds) {
    if (pid_ <= 0) return -1000;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int st = 0;
    for (;;) {
        pid_t r = ::waitpid(pid_, &st, WNOHANG);
        if (r == pid_) break;
        // A waitpid error is handled like a timeout: SIGKILL, a blocking reap, and -1000.
        if (r < 0 || std::chrono::steady_clock::now() >= end) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &st, 0);
            // Clearing pid_ after reaping keeps later Signal, Wait or the destructor from touching
            // a pid the system may have reused.
            pid_ = -1;
            return -1000;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    if (WIFEXITED(st)) return WEXITSTATUS(st);
    return WIFSIGNALED(st) ? -WTERMSIG(st) : -1000;
}

std::string EngineProcess::Output() const {
    std::ifstream in(outPath_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool WaitForFile(const std::string& path, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Existence alone counts, so a file still being written returns true; with seconds 0 the path
    // is checked exactly once.
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace bftest
