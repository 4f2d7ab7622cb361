// The game folder on the command line and where the storages are read from.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/command_line.h"
#include "app/host.h"
#include "platform/paths.h"
#include "test_files.h"

namespace {

TEST(GameFolder, FirstArgumentNamesAFolderHoldingAGame) {
    bftest::TempDir d;
    std::filesystem::create_directories(d.File("packed"));
    bftest::WriteFile(d.File("packed/pelk.stg"), "x");
    std::filesystem::create_directories(d.File("loose/pelk"));
    std::filesystem::create_directories(d.File("other/Game"));
    std::filesystem::create_directories(d.File("-c/pelk"));
    bftest::WriteFile(d.File("file"), "x");
    struct Case {
        std::string arg;
        std::string want;  // empty: not a game folder
    } cases[] = {
        {d.File("packed"), d.File("packed/")},
        {d.File("packed/"), d.File("packed/")},
        {d.File("loose"), d.File("loose/")},
        {d.File("other"), ""},          // a folder without pelk: an argument for the game
        {d.File("file"), ""},           // a file, even one named like a game
        {d.File("missing"), ""},
        {"-c", ""},                     // options never name folders
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(app::GameFolderArgGet(c.arg.c_str()), c.want) << c.arg;
    EXPECT_EQ(app::GameFolderArgGet(nullptr), "");

    // A relative folder is made absolute: the game may change folders.
    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(d.Path());
    EXPECT_EQ(app::GameFolderArgGet("loose"), std::filesystem::current_path().string() + "/loose/");
    std::filesystem::current_path(cwd);
}

TEST(GameFolder, StorageFolderOrder) {
    bftest::TempDir d;
    // An installed tree: bin/ without storages, share/brackenfold/ with the game.
    std::filesystem::create_directories(d.File("inst/bin"));
    std::filesystem::create_directories(d.File("inst/share/brackenfold"));
    bftest::WriteFile(d.File("inst/share/brackenfold/pelk.stg"), "x");
    // A bundle: the storages beside the executable win over share/.
    std::filesystem::create_directories(d.File("both/bin/pelk"));
    std::filesystem::create_directories(d.File("both/share/brackenfold/pelk"));
    std::filesystem::create_directories(d.File("none/bin"));
    const std::string inst = d.File("inst/bin/"), both = d.File("both/bin/"), none = d.File("none/bin/");
    struct Case {
        std::string folder, env, exeDir, want;
    } cases[] = {
        {"/games/a/", "/data", inst, "/games/a/"},  // the folder argument first
        {"", "/data", inst, "/data/"},               // then BRACKENFOLD_DATA
        {"", "", inst, inst + "../share/brackenfold/"},
        {"", "", both, both},
        {"", "", none, none},                        // nothing anywhere: the executable's folder
    };
    for (const Case& c : cases) EXPECT_EQ(app::DataDirFind(c.folder, c.env, c.exeDir), c.want) << c.exeDir;
}

}  // namespace

namespace {

// A fresh account may lack ~/.local/share: the shared data folder is made
// with every folder above it.
TEST(GameFolder, SharedDataFolderIsMadeWithItsParents) {
    bftest::TempDir d;
    const std::string deep = d.File("home/.local/share");
    EXPECT_TRUE(platform::MakeDirPath(deep));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(platform::MakeDirPath(deep + "/"));  // existing, trailing slash
    bftest::WriteFile(d.File("file"), "x");
    EXPECT_FALSE(platform::MakeDirPath(d.File("file/below")));
}

}  // namespace
