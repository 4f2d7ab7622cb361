// The game developer's loop through the real engine: exit statuses and the
// command line's own options, tracebacks with source lines and notes, games
// run from folders (same pictures as packed, reload on save, repeated
// tracebacks collapsed, the error panel) and the screenshot key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/page_image.h"
#include "page_fixtures.h"
#include "storage/string_table.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

using bftest::BuildStorage;
using bftest::TempDir;
using bftest::WriteFile;

const char kStringsSource[] = "key\tEng\nStrMainWndTitle\tDev\n";

std::string Strings() { return gl::BuildStringTable({"Eng"}, {"StrMainWndTitle"}, {{"Dev"}}); }

// The game as a folder: DATA/pelk/ with the string table's source.
void FolderGame(const std::string& data, const std::string& main,
                std::vector<std::pair<std::string, std::string>> more = {}) {
    fs::create_directories(data + "/pelk");
    WriteFile(data + "/pelk/strings.txt", kStringsSource);
    WriteFile(data + "/pelk/Main.py", main);
    for (auto& [name, text] : more) {
        fs::create_directories(fs::path(data + "/pelk/" + name).parent_path());
        WriteFile(data + "/pelk/" + name, text);
    }
}

// The same game packed, scripts kept as source entries.
void PackedGame(const std::string& data, const std::string& main) {
    WriteFile(data + "/pelk.stg", BuildStorage({{"strings.bin", Strings()}, {"Main.py", main}}));
}

std::string RunGame(const std::string& data, const std::string& env, int* status,
                const std::string& args = "") {
    return bftest::RunEngine(data, "BRACKENFOLD_AUDIO=off " + env, args, status);
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Pixel (x, y) of a captured frame as 0xRRGGBB; 0xFFFFFFFF when unreadable.
uint32_t FramePixel(const std::string& path, uint32_t x, uint32_t y) {
    bftest::MemSource src(ReadAll(path));
    gfx::PageImage img;
    if (!gfx::PngDecode(src, false, img) || x >= img.width || y >= img.height) return 0xFFFFFFFFu;
    const uint8_t* p = img.Row(y) + x * gfx::KindBytes(img.kind);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

TEST(DevLoop, ExitStatusesAndOptions) {
    struct Case {
        const char* what;
        enum { kPacked, kFolder, kNoPelk, kBadStrings } kind;
        const char* main;
        const char* env;
        const char* args;
        int status;
        const char* expect;
    } cases[] = {
        {"game ran", Case::kPacked, "print('RAN')\n", "", "", 0, "RAN"},
        {"sys.exit", Case::kPacked, "import sys\nsys.exit(5)\n", "", "", 5, ""},
        {"Main raised", Case::kPacked, "raise KeyError('k')\n", "", "", 1, "KeyError"},
        {"Main does not compile", Case::kPacked, "def (:\n", "", "", 1, "SyntaxError"},
        {"no pelk", Case::kNoPelk, "", "", "", 2, "pelk.stg"},
        {"damaged string table", Case::kBadStrings, "", "", "", 2, "strings.bin"},
        {"folder, Main raised, no reload", Case::kFolder, "raise KeyError('k')\n",
         "BRACKENFOLD_RELOAD=0", "", 1, "KeyError"},
        {"folder, Main raised, window kept", Case::kFolder, "raise KeyError('k')\n",
         "BRACKENFOLD_FRAMES=3", "", 1, "waiting for a change"},
        {"help", Case::kNoPelk, "", "", "--help", 0, "BRACKENFOLD_RELOAD=0"},
        {"help names the dialog flag", Case::kNoPelk, "", "", "-h", 0, "configuration dialog"},
        {"version", Case::kNoPelk, "", "", "--version", 0, "brackenfold " BRACKENFOLD_VERSION},
    };
    for (const Case& c : cases) {
        TempDir d;
        if (c.kind == Case::kPacked) PackedGame(d.Path(), c.main);
        if (c.kind == Case::kFolder) FolderGame(d.Path(), c.main);
        if (c.kind == Case::kBadStrings) {
            WriteFile(d.File("pelk.stg"), BuildStorage({{"strings.bin", "damaged"}, {"Main.py", ""}}));
        }
        int status = -1;
        std::string out = RunGame(d.Path(), c.env, &status, c.args);
        EXPECT_EQ(status, c.status) << c.what << ": " << out;
        EXPECT_NE(out.find(c.expect), std::string::npos) << c.what << ": " << out;
    }
}

TEST(DevLoop, TracebacksShowSourceLinesAndNotes) {
    const std::string main =
        "import Helper\n"
        "Helper.Fail()\n";
    const std::string helper =
        "def Fail():\n"
        "    import DDraw\n"
        "    DDraw.PageNew('NoSuchPicture')  # the failing line\n";
    const std::vector<const char*> expect = {
        "File \"Main.py\", line 2, in <module>\n    Helper.Fail()",
        "File \"Lib\\Helper.py\", line 3, in Fail\n    DDraw.PageNew('NoSuchPicture')  # the failing line",
        "ValueError\nPageNew(\"NoSuchPicture\"): no image \"NoSuchPicture.png\" or \"NoSuchPicture.jpg\" in the storages",
    };
    for (bool folder : {false, true}) {
        TempDir d;
        if (folder) {
            FolderGame(d.Path(), main, {{"Lib/Helper.py", helper}});
        } else {
            WriteFile(d.File("pelk.stg"), BuildStorage({{"strings.bin", Strings()},
                                                        {"Main.py", main},
                                                        {"Lib/Helper.py", helper}}));
        }
        int status = -1;
        std::string out = RunGame(d.Path(), "BRACKENFOLD_RELOAD=0", &status);
        EXPECT_EQ(status, 1) << out;
        for (const char* e : expect) EXPECT_NE(out.find(e), std::string::npos) << folder << ": " << e << "\n" << out;
    }
}

// An update that raises in every frame: printed every time from a packed
// storage, once with a repeat count from a folder.
TEST(DevLoop, RepeatedTracebacksCollapseInFolderMode) {
    const std::string main =
        "import App\n"
        "App.GfxInit(0)\n"
        "def Update(step):\n"
        "    raise RuntimeError('every frame')\n"
        "App.CycleRun(Update, lambda: None)\n";
    for (bool folder : {false, true}) {
        TempDir d;
        if (folder) FolderGame(d.Path(), main);
        else PackedGame(d.Path(), main);
        int status = -1;
        std::string out = RunGame(d.Path(), "BRACKENFOLD_FRAMES=20 BRACKENFOLD_RELOAD=0", &status);
        EXPECT_EQ(status, 0) << out;
        EXPECT_EQ(Count(out, "RuntimeError: every frame"), folder ? 1u : 20u) << out;
        EXPECT_EQ(Count(out, "the error above repeated 19 more times"), folder ? 1u : 0u) << out;
    }
}

// A folder that cannot be watched is said once per pass, not every frame;
// the game runs on.
TEST(DevLoop, UnwatchableFolderSaidOnce) {
    TempDir d;
    FolderGame(d.Path(), "import App\nApp.GfxInit(0)\nApp.CycleRun(lambda s: None, lambda: None)\n");
    std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
    int status = -1;
    std::string out = RunGame(d.Path(),
                              "BRACKENFOLD_FRAMES=30 LD_PRELOAD=" BF_INOTIFY_FAIL
                              " ASAN_OPTIONS=" + asan + ":verify_asan_link_order=0",
                              &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(Count(out, "for changes; reload it by hand"), 1u) << out;
}

// A raising render callback: the panel covers the bottom of the frame in
// folder mode only; a key hides it.
TEST(DevLoop, ErrorPanelDrawnOnlyInFolderMode) {
    const std::string main =
        "import App, BfTest, DDraw\n"
        "App.GfxInit(0)\n"
        "n = 0\n"
        "def Update(step):\n"
        "    global n\n"
        "    n += 1\n"
        "    if n == 6: BfTest.KeyDown(App.VK_SPACE)\n"
        "def Render():\n"
        "    DDraw.RectFill(0, 0, 800, 600, 0xFF000000, DDraw.FModeCopy)\n"
        "    if n < 5: raise RuntimeError('render failed')\n"
        "App.CycleRun(Update, Render)\n";
    for (bool folder : {false, true}) {
        TempDir d;
        if (folder) FolderGame(d.Path(), main);
        else PackedGame(d.Path(), main);
        const std::string shots = d.File("shots");
        int status = -1;
        std::string out = RunGame(d.Path(),
                              "BRACKENFOLD_TEST=1 BRACKENFOLD_FRAMES=8 BRACKENFOLD_CAPTURE_EVERY=1 "
                              "BRACKENFOLD_CAPTURE=" + shots, &status);
        ASSERT_EQ(status, 0) << out;
        // Panel background over black: 0x50 red at 0xF0 alpha.
        const uint32_t panel = FramePixel(shots + "/frame-000004.png", 4, 596);
        const uint32_t above = FramePixel(shots + "/frame-000004.png", 4, 40);
        if (folder) {
            EXPECT_GE(panel >> 16, 0x48u) << std::hex << panel;
            EXPECT_EQ(panel & 0xFFFF, 0u) << std::hex << panel;
        } else {
            EXPECT_EQ(panel, 0u) << std::hex << panel;
        }
        EXPECT_EQ(above, 0u) << std::hex << above;
        // After the key (queued in frame 6, handled before frame 7).
        EXPECT_EQ(FramePixel(shots + "/frame-000008.png", 4, 596), 0u) << folder;
    }
}

// F12 saves the next frame in the shared data folder's Screenshots/, the
// same picture as that frame's capture, and the game still gets the key.
TEST(DevLoop, ScreenshotKeySavesTheFrame) {
    const std::string main =
        "import App, BfTest, DDraw\n"
        "App.GfxInit(0)\n"
        "n = 0\n"
        "def Update(step):\n"
        "    global n\n"
        "    n += 1\n"
        "    if n == 3: BfTest.KeyDown(App.VK_F12)\n"
        "def Render():\n"
        "    DDraw.RectFill(10 * n, 10, 10 * n + 40, 60, 0xFF20C040, DDraw.FModeCopy)\n"
        "def Key(vkey, down):\n"
        "    print('KEY', vkey, down)\n"
        "App.CycleRun(Update, Render, Key)\n";
    TempDir d;
    PackedGame(d.Path(), main);
    const std::string shots = d.File("shots");
    int status = -1;
    std::string out = RunGame(d.Path(),
                          "BRACKENFOLD_TEST=1 BRACKENFOLD_FRAMES=6 BRACKENFOLD_CAPTURE_EVERY=1 "
                          "BRACKENFOLD_CAPTURE=" + shots, &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("KEY 123 1"), std::string::npos) << out;
    const std::string folder = d.File("data/Wendmark/Brackenfold/Screenshots");
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u) << out;
    EXPECT_EQ(files[0].filename().string().rfind("Screenshot-", 0), 0u) << files[0];
    EXPECT_NE(out.find("screenshot saved to " + files[0].string()), std::string::npos) << out;
    // The key went in during frame 3, so frame 4 is the one saved.
    const std::string shot = ReadAll(files[0].string());
    for (int frame = 1; frame <= 6; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%06d.png", frame);
        EXPECT_EQ(ReadAll(shots + name) == shot, frame == 4) << frame;
    }
}

// Saving a file in the game's folder ends the running cycle and starts a
// fresh pass that sees the new content, well within a second of virtual
// time (16 ms frames).
TEST(DevLoop, SavedFileStartsAFreshPass) {
    const std::string main =
        "import App, os, Mod\n"
        "print('PASS SEES', Mod.VALUE)\n"
        "App.GfxInit(0)\n"
        "frames = 0\n"
        "def Update(step):\n"
        "    global frames\n"
        "    frames += 1\n"
        "    if frames == 2 and Mod.VALUE == 1:\n"
        "        with open(os.environ['BF_MOD'], 'w') as f: f.write('VALUE = 2\\n')\n"
        "    if Mod.VALUE == 2: App.CycleStop()\n"
        "    if frames == 50000:\n"
        "        print('NO RELOAD')\n"
        "        App.CycleStop()\n"
        "App.CycleRun(Update, lambda: None)\n"
        "print('CYCLE ENDED', Mod.VALUE, 'after frame', frames)\n";
    TempDir d;
    FolderGame(d.Path(), main, {{"Mod.py", "VALUE = 1\n"}});
    int status = -1;
    std::string out = RunGame(d.Path(),
                          "BRACKENFOLD_FRAME_MS=16 BRACKENFOLD_FRAMES=100000 BF_MOD=" +
                              d.File("pelk/Mod.py"), &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("PASS SEES 1"), std::string::npos) << out;
    EXPECT_NE(out.find("Mod.py\" changed; reloading the game"), std::string::npos) << out;
    EXPECT_NE(out.find("PASS SEES 2"), std::string::npos) << out;
    EXPECT_NE(out.find("CYCLE ENDED 2"), std::string::npos) << out;
    // Written in frame 2; the pass ends once 150 ms passed without changes.
    EXPECT_NE(out.find("CYCLE ENDED 1 after frame 12\n"), std::string::npos) << out;
}

// The game's folder replaced while it runs (`rm -rf pelk && cp -r backup
// pelk`, what a checkout or an editor's safe save does), twice: in virtual
// time the reload lands in the gap, where the storage is missing; the
// engine waits for the folder to come back instead of ending, and watches
// the new folder (the second replacement is seen too).
TEST(DevLoop, ReplacedFolderIsWaitedForAndWatchedAgain) {
    const std::string main =
        "import App, os, Mod\n"
        "print('PASS SEES', Mod.VALUE, flush=True)\n"
        "App.GfxInit(0)\n"
        "frames = 0\n"
        "def Update(step):\n"
        "    global frames\n"
        "    frames += 1\n"
        "    if frames == 2 and Mod.VALUE < 3:\n"
        "        data = os.environ['BF_DATA']\n"
        "        cmd = 'rm -rf \"%s/pelk\" && sleep 0.3 && cp -r \"%s/backup%d\" \"%s/pelk\"' % (\n"
        "            data, data, Mod.VALUE + 1, data)\n"
        "        os.posix_spawnp('sh', ['sh', '-c', cmd], dict(os.environ))\n"
        "    if Mod.VALUE == 3: App.CycleStop()\n"
        "App.CycleRun(Update, lambda: None)\n";
    TempDir d;
    FolderGame(d.Path(), main, {{"Mod.py", "VALUE = 1\n"}});
    for (int v : {2, 3}) {
        const std::string backup = d.File("backup" + std::to_string(v));
        fs::copy(d.File("pelk"), backup, fs::copy_options::recursive);
        WriteFile(backup + "/Mod.py", "VALUE = " + std::to_string(v) + "\n");
    }
    int status = -1;
    std::string out = RunGame(d.Path(), "BRACKENFOLD_FRAME_MS=16 BRACKENFOLD_FRAMES=40000 BF_DATA=" + d.Path(),
                              &status);
    EXPECT_EQ(status, 0) << out;
    for (const char* pass : {"PASS SEES 1\n", "PASS SEES 2\n", "PASS SEES 3\n"}) {
        EXPECT_NE(out.find(pass), std::string::npos) << pass << out;
    }
}

// A half-saved or broken string table source while developing is shown and
// waited for, like a half-saved Main.py, instead of ending with status 2.
TEST(DevLoop, BrokenStringTableSourceWaitsForTheFix) {
    const std::string main =
        "import App, os, StrHost\n"
        "App.GfxInit(0)\n"
        "StrHost.ModInit('strings.bin')\n"
        "title = StrHost.StrGet('StrMainWndTitle')\n"
        "print('PASS SEES', title, flush=True)\n"
        "frames = 0\n"
        "def Update(step):\n"
        "    global frames\n"
        "    frames += 1\n"
        "    if frames == 2 and title == 'Dev':\n"
        "        src = os.path.join(os.environ['BF_DATA'], 'pelk', 'strings.txt')\n"
        "        with open(src, 'w') as f: f.write('key\\tEng\\nStrMainWndTitle\\n')\n"
        "        cmd = 'sleep 0.3; printf \"key\\\\tEng\\\\nStrMainWndTitle\\\\tFixed\\\\n\" > \"%s\"' % src\n"
        "        os.posix_spawnp('sh', ['sh', '-c', cmd], dict(os.environ))\n"
        "    if title == 'Fixed': App.CycleStop()\n"
        "App.CycleRun(Update, lambda: None)\n";
    TempDir d;
    FolderGame(d.Path(), main);
    int status = -1;
    std::string out = RunGame(d.Path(), "BRACKENFOLD_FRAME_MS=16 BRACKENFOLD_FRAMES=40000 BF_DATA=" + d.Path(),
                              &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("strings.txt:2"), std::string::npos) << out;
    EXPECT_NE(out.find("waiting for a change in the game's folder"), std::string::npos) << out;
    EXPECT_NE(out.find("PASS SEES Fixed\n"), std::string::npos) << out;
}

// The demo game gives the same frames from its folder as from pelk.stg.
TEST(DevLoop, DemoFromFolderDrawsTheSameFrames) {
    const std::string stage = std::string(BF_BINARY_DIR) + "/game/stage";
    const std::string stg = std::string(BF_BINARY_DIR) + "/pelk.stg";
    ASSERT_TRUE(fs::is_directory(stage) && fs::exists(stg)) << "build the demo_storages target first";
    TempDir packed, folder;
    fs::copy_file(stg, packed.File("pelk.stg"));
    fs::create_directory_symlink(stage, folder.File("pelk"));
    std::vector<std::string> frames[2];
    for (int i = 0; i < 2; ++i) {
        const std::string data = i ? folder.Path() : packed.Path();
        int status = -1;
        std::string out = RunGame(data,
                              "BRACKENFOLD_FRAMES=30 BRACKENFOLD_CAPTURE_EVERY=10 BRACKENFOLD_CAPTURE=" +
                                  data + "/shots", &status);
        ASSERT_EQ(status, 0) << out;
        for (int f : {10, 20, 30}) {
            char name[32];
            std::snprintf(name, sizeof name, "/shots/frame-%06d.png", f);
            frames[i].push_back(ReadAll(data + name));
            ASSERT_FALSE(frames[i].back().empty()) << data << name << "\n" << out;
        }
    }
    for (size_t f = 0; f < frames[0].size(); ++f) EXPECT_TRUE(frames[0][f] == frames[1][f]) << "frame " << (f + 1) * 10;
}

}  // namespace
