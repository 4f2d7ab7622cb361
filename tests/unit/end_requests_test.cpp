// Ends asked for from outside the game: termination signals, and a storage
// cut short on disk while mapped. Both end through the normal shutdown:
// Main's finally blocks run, the settings are saved, the status says why.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/end_requests.h"
#include "platform/file_mapping.h"
#include "platform/store_file.h"
#include "storage/string_table.h"
#include "test_files.h"

namespace {

using bftest::BuildStorage;
using bftest::EngineProcess;
using bftest::TempDir;
using bftest::WriteFile;

std::string Strings() { return gl::BuildStringTable({"Eng"}, {"StrMainWndTitle"}, {{"T"}}); }

// A read of a guarded mapping past the file's new end finds zeros and
// names the file; the part still on disk reads as before.
TEST(EndRequests, ReadPastAShrunkFileFindsZerosAndNamesIt) {
    platform::EndRequestsCatch();
    platform::EndRequestsResetForTest();
    TempDir d;
    const std::string path = d.File("shrinks.stg");
    WriteFile(path, std::string(256 * 1024, '\xab'));
    platform::MappedFile m;
    ASSERT_TRUE(platform::MapFileReadOnly(path, &m));
    EXPECT_EQ(platform::MappingLost(), nullptr);
    std::filesystem::resize_file(path, 4096);
    const volatile uint8_t* p = m.base;
    EXPECT_EQ(p[10], 0xab);
    EXPECT_EQ(p[200 * 1024], 0);
    EXPECT_EQ(p[m.size - 1], 0);
    ASSERT_NE(platform::MappingLost(), nullptr);
    EXPECT_EQ(std::string(platform::MappingLost()), path);
    platform::UnmapFile(&m);
    platform::EndRequestsResetForTest();
}

// A game in its frame cycle: it sets a value kept only in memory until the
// shutdown save, then notes every frame that it runs.
const char kCycleMain[] =
    "import App, os\n"
    "marker = os.path.join(os.environ['XDG_DATA_HOME'], 'running')\n"
    "App.CfgFullScrSet(1, 16)\n"
    "def update(step):\n"
    "    if App.StgStr('Big.bin') is None: print('ENTRY GONE')\n"
    "    open(marker, 'w').close()\n"
    "try:\n"
    "    App.CycleRun(update, lambda: None)\n"
    "finally:\n"
    "    print('FINALLY')\n"
    "print('AFTER')\n";

const char kShowSettingsMain[] = "import App\nprint('FULL', App.CfgFullScrGet(), App.CfgFullColorGet())\n";

std::string BigEntry() {
    std::string big(1 << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + 1);
    return big;
}

// The shutdown save happened: a fresh process reads what the killed one
// set in memory only.
void ExpectSettingsSaved(const TempDir& d, const char* what) {
    WriteFile(d.File("pelk.stg"), BuildStorage({{"strings.bin", Strings()}, {"Main.py", kShowSettingsMain}}));
    int status = -1;
    const std::string out = bftest::RunEngine(d.Path(), "", "", &status);
    EXPECT_EQ(status, 0) << what << out;
    EXPECT_NE(out.find("FULL True 16"), std::string::npos) << what << out;
}

TEST(EndRequests, TerminationSignalsEndThroughTheNormalShutdown) {
    const struct {
        int sig;
        const char* name;
    } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto& c : cases) {
        TempDir d;
        WriteFile(d.File("pelk.stg"), BuildStorage({{"strings.bin", Strings()},
                                                    {"Big.bin", "x"},
                                                    {"Main.py", kCycleMain}}));
        EngineProcess e(d.Path(), "BRACKENFOLD_FRAME_MS=10");
        ASSERT_TRUE(bftest::WaitForFile(d.File("data/running"), 60)) << c.name << e.Output();
        e.Signal(c.sig);
        const int status = e.Wait(60);
        const std::string out = e.Output();
        EXPECT_EQ(status, 128 + c.sig) << c.name << out;
        EXPECT_NE(out.find(std::string(c.name) + " received"), std::string::npos) << out;
        EXPECT_NE(out.find("FINALLY"), std::string::npos) << c.name << out;
        EXPECT_EQ(out.find("AFTER"), std::string::npos) << c.name << out;
        ExpectSettingsSaved(d, c.name);
    }
}

TEST(EndRequests, StorageCutShortWhileMappedEndsTheGameCleanly) {
    TempDir d;
    const std::string pelk = d.File("pelk.stg");
    WriteFile(pelk, BuildStorage({{"strings.bin", Strings()}, {"Big.bin", BigEntry()}, {"Main.py", kCycleMain}}));
    EngineProcess e(d.Path(), "BRACKENFOLD_FRAME_MS=10");
    ASSERT_TRUE(bftest::WaitForFile(d.File("data/running"), 60)) << e.Output();
    std::filesystem::resize_file(pelk, 4096);
    const int status = e.Wait(60);
    const std::string out = e.Output();
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find("the storage \"" + pelk + "\" was cut short on disk"), std::string::npos) << out;
    EXPECT_NE(out.find("FINALLY"), std::string::npos) << out;
    EXPECT_EQ(out.find("AFTER"), std::string::npos) << out;
    ExpectSettingsSaved(d, "storage cut short");
}

// A script that never returns to the engine (an endless loop in Main or in a
// handler, a wait for the settings store's lock held by a stuck process) is
// interrupted by the first signal: finally blocks run, the settings are
// saved and the status says which signal ended the game.
TEST(EndRequests, FirstSignalInterruptsAStuckScript) {
    const struct {
        const char* what;
        int sig;
        const char* stuck;  // Python run after the marker is written, inside try
        bool holdLock;      // the settings store's lock is held by the test
        const char* expect;
    } cases[] = {
        {"loop in Main", SIGTERM, "    while True: pass\n", false, "FINALLY"},
        // The loop is the first thing in its try block.
        {"loop starting its try block", SIGTERM, "finally:\n    pass\ntry:\n    while True: pass\n", false,
         "FINALLY"},
        {"loop in Main, Ctrl+C", SIGINT, "    while True: pass\n", false, "KeyboardInterrupt"},
        {"loop in a handler", SIGHUP,
         "    def update(step):\n"
         "        while True: pass\n"
         "    App.CycleRun(update, lambda: None)\n",
         false, "FINALLY"},
        {"waiting for the store's lock", SIGTERM,
         "    while True:\n"
         "        try: App.RCfgIntSet('Stuck', 1)\n"
         "        except OSError: pass\n",
         true, "FINALLY"},
    };
    for (const auto& c : cases) {
        TempDir d;
        const std::string main = std::string(
                                     "import App, os\n"
                                     "marker = os.path.join(os.environ['XDG_DATA_HOME'], 'running')\n"
                                     "App.CfgFullScrSet(1, 16)\n"
                                     "try:\n"
                                     "    open(marker, 'w').close()\n") +
                                 c.stuck +
                                 "finally:\n"
                                 "    print('FINALLY')\n"
                                 "print('AFTER')\n";
        WriteFile(d.File("pelk.stg"), BuildStorage({{"strings.bin", Strings()}, {"Main.py", main}}));
        platform::FileLock lock;
        if (c.holdLock) {
            std::filesystem::create_directories(d.File("cfg/Falchery"));
            int error = 0;
            ASSERT_TRUE(lock.Acquire(d.File("cfg/Falchery/pelk.reg.lock"), &error)) << error;
        }
        EngineProcess e(d.Path());
        ASSERT_TRUE(bftest::WaitForFile(d.File("data/running"), 60)) << c.what << e.Output();
        if (c.holdLock) ::usleep(300 * 1000);  // well inside the store's wait
        e.Signal(c.sig);
        if (c.holdLock) {
            ::usleep(300 * 1000);
            lock.Release();  // the shutdown save needs it
        }
        const int status = e.Wait(60);
        const std::string out = e.Output();
        EXPECT_EQ(status, 128 + c.sig) << c.what << out;
        EXPECT_NE(out.find("FINALLY"), std::string::npos) << c.what << out;
        EXPECT_NE(out.find(c.expect), std::string::npos) << c.what << out;
        EXPECT_EQ(out.find("AFTER"), std::string::npos) << c.what << out;
        ExpectSettingsSaved(d, c.what);
    }
}

}  // namespace
