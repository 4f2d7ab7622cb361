// The settings store under stress: a file changed behind the process's back,
// descriptors used up, two processes saving at once, temporary files of
// killed writers.
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/settings.h"
#include "app/settings_store.h"
#include "app/settings_values.h"
#include "platform/atomic_file.h"
#include "test_files.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class StoreStress : public testing::Test {
protected:
    bftest::TempDir dir;
    std::string file = KeyFilePath(dir.Path() + "/config", kGameKeyPath);

    void SetInt(const std::string& name, int32_t v) {
        std::string err;
        ASSERT_TRUE(ScriptValueSetInt(file, name, v, &err)) << err;
    }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        KeyFileView(file, [&](const SettingsKey& k) {
            for (const StoreValue& v : k.Values()) out.push_back(v.name);
        });
        return out;
    }
};

// The process keeps the key in memory, but every change of the file on disk
// shows at the next call: a replacement, an edit in place, a removal.
TEST_F(StoreStress, ChangesOnDiskAreSeenAtTheNextCall) {
    SetInt("n", 1);
    EXPECT_EQ(ScriptValueGetInt(file, "n"), 1);

    std::string err;
    ASSERT_TRUE(platform::WriteFileAtomic(file, "brackenfold-settings 1\n\"n\" = dword 2\n", &err)) << err;
    EXPECT_EQ(ScriptValueGetInt(file, "n"), 2);

    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);  // same inode
        out << "brackenfold-settings 1\n\"n\" = dword 30\n";
    }
    EXPECT_EQ(ScriptValueGetInt(file, "n"), 30);

    fs::remove(file);
    EXPECT_EQ(ScriptValueGetInt(file, "n"), std::nullopt);
    SetInt("m", 4);
    EXPECT_EQ(Names(), std::vector<std::string>{"m"});
}

// With the process out of file descriptors the store cannot be read or
// written; that is not damage: the calls fail with EMFILE and the healthy
// store stays where it is, unchanged.
TEST_F(StoreStress, UsedUpDescriptorsFailTheCallAndKeepTheStore) {
    SetInt("Level", 12);
    Settings s;
    s.soundVolume = 77;
    std::string err;
    ASSERT_TRUE(SettingsSaveTo(file, &s, &err)) << err;
    std::string before;
    ASSERT_TRUE(platform::ReadWholeFile(file, &before));

    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        KeyFileCacheClear();  // as a fresh process that has not read it yet
        struct rlimit lim;
        ::getrlimit(RLIMIT_NOFILE, &lim);
        lim.rlim_cur = 64;
        ::setrlimit(RLIMIT_NOFILE, &lim);
        while (::open("/dev/null", O_RDONLY) >= 0) {
        }
        int code = 0;
        int error = 0;
        SettingsKey key;
        if (KeyFileRead(file, &key, &error) != KeyReadResult::kFailed || error != EMFILE) code |= 1;
        error = 0;
        if (ScriptValueGetInt(file, "Level", &error) || error != EMFILE) code |= 2;
        error = 0;
        std::string why;
        if (ScriptValueSetInt(file, "Level", 13, &why, &error) || error != EMFILE) code |= 4;
        Settings t;
        if (SettingsSaveTo(file, &t, &why)) code |= 8;
        SettingsLoadFrom(file, &t);  // says so on stderr, keeps the record
        if (t.soundVolume != 128) code |= 16;
        ::_exit(code);
    }
    int status = 0;
    testing::internal::CaptureStderr();
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed checks, bit mask";

    std::string after;
    ASSERT_TRUE(platform::ReadWholeFile(file, &after));
    EXPECT_EQ(after, before);
    for (const auto& e : fs::directory_iterator(fs::path(file).parent_path())) {
        EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
    }
    EXPECT_EQ(ScriptValueGetInt(file, "Level"), 12);
}

// Two processes setting different values at the same time: the lock around
// read-modify-write makes every value of both arrive.
TEST_F(StoreStress, TwoProcessesSavingAtOnceKeepEachOthersValues) {
    SetInt("start", 0);
    constexpr int kEach = 150;
    std::vector<pid_t> kids;
    for (char who : {'a', 'b'}) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string err;
            for (int i = 0; i < kEach; ++i) {
                if (!ScriptValueSetInt(file, std::string(1, who) + std::to_string(i), i, &err)) ::_exit(1);
                // The settings record goes in between too, as a restart would.
                if (who == 'b' && i % 10 == 0) {
                    Settings s;
                    if (!SettingsSaveTo(file, &s, &err)) ::_exit(2);
                }
            }
            ::_exit(0);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (char who : {'a', 'b'}) {
        for (int i = 0; i < kEach; ++i) {
            EXPECT_EQ(ScriptValueGetInt(file, std::string(1, who) + std::to_string(i)), i) << who << i;
        }
    }
    EXPECT_EQ(Names().size(), 1u + 2 * kEach + 3);  // start, a*, b*, Game, Snd, Gfx
}

// Temporary files of writers killed before their rename go at the next save;
// files that merely share the beginning of the name stay.
TEST_F(StoreStress, TemporariesOfKilledSavesAreRemovedAtTheNextSave) {
    SetInt("x", 1);
    const std::string folder = fs::path(file).parent_path().string();
    bftest::WriteFile(file + ".tmp.a1B2c3", "half a store");
    bftest::WriteFile(file + ".tmp.ZZZZZZ", "");
    bftest::WriteFile(folder + "/pelk.register", "other");
    EXPECT_EQ(ScriptValueGetInt(file, "x"), 1);  // reading leaves them
    EXPECT_TRUE(fs::exists(file + ".tmp.a1B2c3"));
    SetInt("x", 2);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"pelk.reg", "pelk.reg.lock", "pelk.register"}));
}

}  // namespace
}  // namespace app
