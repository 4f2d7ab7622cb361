// A game's own names: how a declared name becomes folder-safe, and games
// run through the real engine keeping their settings, high scores, data
// folder and screenshots apart while an undeclared game keeps the engine's
// original store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game_identity.h"
#include "storage/string_table.h"
#include "test_files.h"

namespace {

namespace fs = std::filesystem;
using bftest::BuildStorage;
using bftest::TempDir;
using bftest::WriteFile;

TEST(GameIdentity, NamesBecomeOneSafeFolderName) {
    struct Case {
        const char* raw;
        const char* clean;
    } cases[] = {
        {"Moss Garden", "Moss Garden"},
        {"  Padded  ", "Padded"},
        {"../../etc", "_._.._etc"},
        {"..", "_."},
        {".hidden", "_hidden"},
        {"a/b\\c", "a_b_c"},
        {"Caf\xc3\xa9", "Caf__"},
        {"tab\there", "tab_here"},
        {"   ", ""},
        {"", ""},
        {"x-y_z.1", "x-y_z.1"},
    };
    for (const Case& c : cases) EXPECT_EQ(app::IdentityNameClean(c.raw), c.clean) << c.raw;
    EXPECT_EQ(app::IdentityNameClean(std::string(100, 'n')).size(), 64u);
}

TEST(GameIdentity, DeclaredAndUndeclaredNames) {
    struct Case {
        std::vector<std::string> keys, texts;
        bool declared;
        const char* key;
        const char* folder;
        const char* wclass;
    } cases[] = {
        {{"StrMainWndTitle"}, {"T"}, false, "SOFTWARE\\Falchery\\pelk", "Wendmark/Brackenfold",
         "BrackenfoldWindowClass"},
        {{"StrGameName", "StrGameMaker"}, {"Moss", "Fern Works"}, true, "SOFTWARE\\Fern Works\\Moss",
         "Fern Works/Moss", "Fern Works.Moss"},
        {{"StrGameName"}, {"Solo"}, true, "SOFTWARE\\Solo\\Solo", "Solo/Solo", "Solo.Solo"},
        // A maker alone, or a name with nothing usable, declares nothing.
        {{"StrGameMaker"}, {"Fern"}, false, "SOFTWARE\\Falchery\\pelk", "Wendmark/Brackenfold",
         "BrackenfoldWindowClass"},
        {{"StrGameName"}, {"  "}, false, "SOFTWARE\\Falchery\\pelk", "Wendmark/Brackenfold",
         "BrackenfoldWindowClass"},
    };
    for (const Case& c : cases) {
        const std::string bytes = gl::BuildStringTable({"Eng"}, c.keys, {c.texts});
        gl::StringTable table;
        ASSERT_TRUE(table.Load(bytes, "Eng"));
        const app::GameIdentity id = app::IdentityFromStrings(table);
        EXPECT_EQ(id.declared, c.declared) << c.key;
        EXPECT_EQ(id.KeyPath(), c.key);
        EXPECT_EQ(id.DataFolder(), c.folder);
        EXPECT_EQ(id.WindowClass(), c.wclass);
    }
}

std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// One game's run: remembers a value, enters a high score under its own
// name, prints what it found from before, and saves one screenshot.
const char kGameMain[] =
    "import App, BfTest, DDraw, sys\n"
    "me = App.RCfgStrGet('Me')\n"
    "App.HScoreEnsure(1, 3, 'Nobody')\n"
    "print('FOUND', me, App.HScoreGet(0))\n"
    "print('COMMON', App.AppPathGetCommon())\n"
    "print('FULL', App.CfgFullScrGet())\n"
    "App.RCfgStrSet('Me', sys.argv[-1])\n"
    "place = App.HScoreBestPlace(0, 500, 0)\n"
    "App.HScoreNameSet(0, place, sys.argv[-1])\n"
    "App.GfxInit(0)\n"
    "n = 0\n"
    "def Update(step):\n"
    "    global n\n"
    "    n += 1\n"
    "    if n == 2: BfTest.KeyDown(App.VK_F12)\n"
    "    if n == 4: App.CycleStop()\n"
    "App.CycleRun(Update, lambda: DDraw.RectFill(0, 0, 80, 60, 0xFFFF0000, DDraw.FModeCopy))\n";

void MakeGame(const std::string& dir, std::vector<std::string> keys, std::vector<std::string> texts,
              bool packed) {
    keys.push_back("StrMainWndTitle");
    texts.push_back("Identity Test");
    const std::string strings = gl::BuildStringTable({"Eng"}, keys, {texts});
    fs::create_directories(dir);
    if (packed) {
        WriteFile(dir + "/pelk.stg", BuildStorage({{"strings.bin", strings}, {"Main.py", kGameMain}}));
    } else {
        fs::create_directories(dir + "/pelk");
        WriteFile(dir + "/pelk/strings.bin", strings);
        WriteFile(dir + "/pelk/Main.py", kGameMain);
    }
}

std::string RunGame(const std::string& gameDir, const std::string& home, const std::string& arg) {
    int status = -1;
    const std::string env = "XDG_CONFIG_HOME='" + home + "/cfg' XDG_DATA_HOME='" + home +
                            "/data' BRACKENFOLD_TEST=1 BRACKENFOLD_RELOAD=0";
    std::string out = bftest::RunEngine(gameDir, env, arg, &status);
    EXPECT_EQ(status, 0) << out;
    return out;
}

size_t FilesIn(const std::string& folder) {
    std::error_code ec;
    size_t n = 0;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); ++it) ++n;
    return n;
}

TEST(GameIdentity, GamesKeepTheirOwnSettingsScoresAndScreenshots) {
    TempDir d;
    const std::string home = d.File("home");
    MakeGame(d.File("moss"), {"StrGameName", "StrGameMaker"}, {"Moss", "Fern Works"}, true);
    MakeGame(d.File("reed"), {"StrGameName", "StrGameMaker"}, {"Reed", "Fern Works"}, true);
    MakeGame(d.File("plain"), {}, {}, true);
    // Stored before games could name themselves: the undeclared game must
    // find it where it always was.
    fs::create_directories(home + "/cfg/Falchery");
    WriteFile(home + "/cfg/Falchery/pelk.reg", "brackenfold-settings 1\n\"Me\" = string \"from before\"\n");

    std::string out = RunGame(d.File("moss"), home, "moss1");
    EXPECT_NE(out.find("FOUND None [('Nobody', 15), ('Nobody', 10), ('Nobody', 5)]"), std::string::npos) << out;
    EXPECT_NE(out.find("COMMON " + home + "/data/Fern Works/Moss/"), std::string::npos) << out;
    // Packed: a new store keeps full screen as its first default.
    EXPECT_NE(out.find("FULL True"), std::string::npos) << out;
    out = RunGame(d.File("reed"), home, "reed1");
    EXPECT_NE(out.find("FOUND None [('Nobody', 15)"), std::string::npos) << out;
    out = RunGame(d.File("moss"), home, "moss2");
    EXPECT_NE(out.find("FOUND moss1 [('moss1', 500), ('Nobody', 15), ('Nobody', 10)]"), std::string::npos) << out;
    out = RunGame(d.File("plain"), home, "plain1");
    EXPECT_NE(out.find("FOUND from before [('Nobody', 15)"), std::string::npos) << out;
    EXPECT_NE(out.find("COMMON " + home + "/data/Wendmark/Brackenfold/"), std::string::npos) << out;

    EXPECT_NE(ReadAll(home + "/cfg/Fern Works/Moss.reg").find("moss2"), std::string::npos);
    EXPECT_NE(ReadAll(home + "/cfg/Fern Works/Reed.reg").find("reed1"), std::string::npos);
    EXPECT_NE(ReadAll(home + "/cfg/Falchery/pelk.reg").find("plain1"), std::string::npos);
    EXPECT_EQ(ReadAll(home + "/cfg/Falchery/pelk.reg").find("moss"), std::string::npos);
    EXPECT_EQ(FilesIn(home + "/data/Fern Works/Moss/Screenshots"), 2u);
    EXPECT_EQ(FilesIn(home + "/data/Fern Works/Reed/Screenshots"), 1u);
    EXPECT_EQ(FilesIn(home + "/data/Wendmark/Brackenfold/Screenshots"), 1u);
}

// Every pass of a game that names itself, the first included, reads only
// its own store: the engine's default store is never touched (here it
// cannot be read at all, which would be reported).
TEST(GameIdentity, FirstPassReadsOnlyTheGamesOwnStore) {
    TempDir d;
    const std::string home = d.File("home");
    MakeGame(d.File("moss"), {"StrGameName", "StrGameMaker"}, {"Moss", "Fern Works"}, true);
    MakeGame(d.File("reed"), {"StrGameName", "StrGameMaker"}, {"Reed", "Fern Works"}, true);
    fs::create_directories(home + "/cfg/Falchery/pelk.reg");
    std::string out = RunGame(d.File("moss"), home, "moss1");
    EXPECT_NE(out.find("FOUND None"), std::string::npos) << out;
    EXPECT_EQ(out.find("pelk.reg"), std::string::npos) << out;
    out = RunGame(d.File("reed"), home, "reed1");
    EXPECT_NE(out.find("FOUND None"), std::string::npos) << out;
    EXPECT_EQ(out.find("pelk.reg"), std::string::npos) << out;
    out = RunGame(d.File("moss"), home, "moss2");
    EXPECT_NE(out.find("FOUND moss1"), std::string::npos) << out;
    EXPECT_EQ(out.find("pelk.reg"), std::string::npos) << out;
}

// A game run from its folders starts windowed when it has no settings yet,
// and keeps what the player chose after that.
TEST(GameIdentity, GameRunFromFoldersStartsWindowed) {
    TempDir d;
    const std::string home = d.File("home");
    MakeGame(d.File("dev"), {"StrGameName"}, {"Sprout"}, false);
    std::string out = RunGame(d.File("dev"), home, "a");
    EXPECT_NE(out.find("FULL False"), std::string::npos) << out;
    WriteFile(home + "/cfg/Sprout/Sprout.reg", "brackenfold-settings 1\n\"Gfx\" = binary 20 01\n");
    out = RunGame(d.File("dev"), home, "b");
    EXPECT_NE(out.find("FULL True"), std::string::npos) << out;
}

}  // namespace
