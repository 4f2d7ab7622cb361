// The game developer's loop through the real engine: exit statuses and the
// command line's own options, tracebacks with source lines and notes, games
// run from folders (same pictures as packed, reload on save, repeated
// tracebacks collapsed, the error panel) and the screenshot key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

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

// The repeat counts printed in `out` ("the error above repeated N more
// times"), added up.
uint64_t RepeatsCounted(const std::string& out) {
    const std::string key = "the error above repeated ";
    uint64_t total = 0;
    for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
        total += std::strtoull(out.c_str() + at + key.size(), nullptr, 10);
    }
    return total;
}

// An update that raises in every frame: printed once, then counted, from a
// folder and from a packed storage alike (a shipped game's log stays short).
TEST(DevLoop, RepeatedTracebacksCollapse) {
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
        EXPECT_EQ(Count(out, "RuntimeError: every frame"), 1u) << folder << out;
        EXPECT_EQ(RepeatsCounted(out), 19u) << folder << out;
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

// Messages that say what the developer needs: where a missing module was
// looked for, which text file a game folder lacks, tracebacks that start
// in Main, no word about `site` under strict imports, the sound entry
// names tried, UTF-8 output, the --help text. The described first lines
// stay as they are.
TEST(DevLoop, MessagesSayWhatWasMeant) {
    struct Case {
        const char* what;
        bool folder;
        const char* main;  // null: no Main.py at all
        const char* env;
        const char* args;
        int status;
        std::vector<const char*> expect;
        std::vector<const char*> absent;
    } cases[] = {
        {"missing Main", true, nullptr, "BRACKENFOLD_RELOAD=0", "", 1,
         {"CustomImport: module \"Main\" not found",
          "looked for the entries \"Main.pyo\", \"Main.pyc\", \"Lib\\Main.pyo\", \"Lib\\Main.pyc\", \"Main.py\", "
          "\"Lib\\Main.py\" in ", "/pelk/, then in the interpreter's standard library"},
         {}},
        {"missing module, strict", false, "import NoSuchModule\n", "BRACKENFOLD_STRICT_IMPORT=1", "", 1,
         {"CustomImport: module \"NoSuchModule\" not found", "pelk.stg (BRACKENFOLD_STRICT_IMPORT=1"},
         {"site"}},
        {"strict imports say nothing of site", false, "print('RAN')\n", "BRACKENFOLD_STRICT_IMPORT=1", "", 0,
         {"RAN"}, {"site", "Traceback"}},
        {"traceback starts in Main", false, "def f():\n    raise KeyError('k')\nf()\n", "", "", 1,
         {"Traceback (most recent call last):\n  File \"Main.py\", line 3, in <module>"},
         {"<string>"}},
        {"missing sound", false,
         "import App, DSound\nApp.SndInit()\ntry:\n    DSound.BuffMake('Nope', 2)\n"
         "except ValueError as e:\n    print('MSG', e, e.__notes__)\n",
         "BRACKENFOLD_AUDIO=null", "", 0,
         {"MSG can't init buff \"Nope\" ['no entry \"Nope\", \"Nope.ogg\", \"Nope.wav\" or \"Nope.flac\" (localized names first) in "},
         {}},
        {"bad voice count", false,
         "import App, DSound\nApp.SndInit()\nDSound.BuffMake('Nope', 0)\n", "BRACKENFOLD_AUDIO=null", "", 1,
         {"ValueError: can't init buff \"Nope\"\nvoices must be 1 to 1024"}, {}},
        {"UTF-8 output", false, "print('caf\\u00e9 \\u0436')\n", "LANG=C LC_ALL=C", "", 0,
         {"caf\xc3\xa9 \xd0\xb6"}, {"UnicodeEncodeError"}},
        {"help lists the frame variables", false, "", "", "--help", 0,
         {"BRACKENFOLD_FRAME_MS=N", "BRACKENFOLD_VSYNC=0", "BRACKENFOLD_SWF_VERBOSE=1"}, {}},
    };
    for (const Case& c : cases) {
        TempDir d;
        if (c.folder) {
            fs::create_directories(d.File("pelk"));
            WriteFile(d.File("pelk/strings.txt"), kStringsSource);
            if (c.main) WriteFile(d.File("pelk/Main.py"), c.main);
        } else if (c.main) {
            PackedGame(d.Path(), c.main);
        }
        int status = -1;
        std::string out = RunGame(d.Path(), c.env, &status, c.args);
        EXPECT_EQ(status, c.status) << c.what << ": " << out;
        for (const char* e : c.expect) EXPECT_NE(out.find(e), std::string::npos) << c.what << ": " << e << "\n" << out;
        for (const char* a : c.absent) EXPECT_EQ(out.find(a), std::string::npos) << c.what << ": " << a << "\n" << out;
    }
}

// A game folder without strings.txt: the described line, then one naming
// the file a folder needs, and the folder game waits for the fix (here
// until its few frames are over); a packed game gets the described line
// only and ends.
TEST(DevLoop, MissingStringsNameTheTextFile) {
    TempDir d;
    fs::create_directories(d.File("pelk"));
    WriteFile(d.File("pelk/Main.py"), "print('RAN')\n");
    int status = -1;
    std::string out = RunGame(d.Path(), "BRACKENFOLD_FRAMES=3", &status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_NE(out.find("waiting for a change"), std::string::npos) << out;
    EXPECT_NE(out.find("string table \"strings.bin\" or its language \"Eng\" is missing from the storages"),
              std::string::npos) << out;
    EXPECT_NE(out.find("a game folder keeps its texts in \"strings.txt\" (for example " + d.Path()),
              std::string::npos) << out;
    TempDir packed;
    WriteFile(packed.File("pelk.stg"), BuildStorage({{"Main.py", "print('RAN')\n"}}));
    out = RunGame(packed.Path(), "", &status);
    EXPECT_EQ(status, 2) << out;
    EXPECT_EQ(out.find("strings.txt"), std::string::npos) << out;
}

// The key that hides the error panel is not the game's: Escape meant for
// the panel does not reach the game's key handler (nor does its release);
// the next Escape does. F12 keeps the panel, so the screenshot shows it.
TEST(DevLoop, PanelKeyStaysWithThePanel) {
    const std::string main =
        "import App, BfTest, DDraw\n"
        "App.GfxInit(0)\n"
        "n = 0\n"
        "def Update(step):\n"
        "    global n\n"
        "    n += 1\n"
        "    if n == 4: BfTest.KeyDown(App.VK_F12)\n"
        "    if n == 6: BfTest.KeyDown(App.VK_ESCAPE)\n"
        "    if n == 7: BfTest.KeyUp(App.VK_ESCAPE)\n"
        "    if n == 9: BfTest.KeyDown(App.VK_ESCAPE)\n"
        "def Render():\n"
        "    DDraw.RectFill(0, 0, 800, 600, 0xFF000000, DDraw.FModeCopy)\n"
        "    if n < 3: raise RuntimeError('render failed')\n"
        "def Key(vkey, down):\n"
        "    print('KEY', vkey, down, 'frame', n)\n"
        "App.CycleRun(Update, Render, Key)\n";
    TempDir d;
    FolderGame(d.Path(), main);
    int status = -1;
    std::string out = RunGame(d.Path(), "BRACKENFOLD_TEST=1 BRACKENFOLD_FRAMES=12 BRACKENFOLD_RELOAD=0", &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("KEY 123 1 frame 4"), std::string::npos) << out;  // F12 reaches the game
    EXPECT_EQ(out.find("KEY 27 1 frame 6"), std::string::npos) << out;   // it hid the panel
    EXPECT_EQ(out.find("KEY 27 0"), std::string::npos) << out;           // nor its release
    EXPECT_NE(out.find("KEY 27 1 frame 9"), std::string::npos) << out;
    const std::string folder = d.File("data/Wendmark/Brackenfold/Screenshots");
    std::vector<fs::path> files;
    for (auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
    ASSERT_EQ(files.size(), 1u) << out;
    const uint32_t panel = FramePixel(files[0].string(), 4, 596);
    EXPECT_GE(panel >> 16, 0x48u) << std::hex << panel;
}

// An editor that saves through a temporary file renamed over the real one:
// the reload names the saved file.
TEST(DevLoop, ReloadNamesTheSavedFile) {
    const std::string main =
        "import App, os, Mod\n"
        "print('PASS SEES', Mod.VALUE)\n"
        "App.GfxInit(0)\n"
        "frames = 0\n"
        "def Update(step):\n"
        "    global frames\n"
        "    frames += 1\n"
        "    if frames == 2 and Mod.VALUE == 1:\n"
        "        tmp = os.environ['BF_MOD'] + '___jb_tmp___'\n"
        "        with open(tmp, 'w') as f: f.write('VALUE = 2\\n')\n"
        "        os.replace(tmp, os.environ['BF_MOD'])\n"
        "    if Mod.VALUE == 2 or frames == 5000: App.CycleStop()\n"
        "App.CycleRun(Update, lambda: None)\n";
    TempDir d;
    FolderGame(d.Path(), main, {{"Mod.py", "VALUE = 1\n"}});
    int status = -1;
    std::string out = RunGame(d.Path(), "BRACKENFOLD_FRAME_MS=16 BRACKENFOLD_FRAMES=10000 BF_MOD=" +
                                            d.File("pelk/Mod.py"), &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("PASS SEES 2"), std::string::npos) << out;
    EXPECT_NE(out.find("/pelk/Mod.py\" changed; reloading the game"), std::string::npos) << out;
    EXPECT_EQ(out.find("___jb_tmp___\" changed"), std::string::npos) << out;
}

// Captures go on numbering across passes: a restart does not overwrite the
// frames of the pass before.
TEST(DevLoop, CapturesNumberOnAcrossPasses) {
    const std::string main =
        "import App, os\n"
        "marker = os.environ['BF_MARKER']\n"
        "second = os.path.exists(marker)\n"
        "App.GfxInit(0)\n"
        "n = 0\n"
        "def Update(step):\n"
        "    global n\n"
        "    n += 1\n"
        "    if n == 3 and not second:\n"
        "        open(marker, 'w').close()\n"
        "        App.CycleReStart(App.ReStartModeReStart)\n"
        "    if n == 3 and second: App.CycleStop()\n"
        "App.CycleRun(Update, lambda: None)\n";
    TempDir d;
    PackedGame(d.Path(), main);
    const std::string shots = d.File("shots");
    int status = -1;
    std::string out = RunGame(d.Path(), "BRACKENFOLD_FRAME_MS=16 BRACKENFOLD_CAPTURE_EVERY=1 BRACKENFOLD_CAPTURE=" +
                                            shots + " BF_MARKER=" + d.File("marker"), &status);
    ASSERT_EQ(status, 0) << out;
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(shots)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    ASSERT_FALSE(names.empty()) << out;
    EXPECT_EQ(names.size(), 6u) << out;
    EXPECT_EQ(names.back(), "frame-000006.png") << out;
}

// Real-time headless frames keep a display's pace (60 a second) unless
// BRACKENFOLD_VSYNC=0: 30 frames take at least about half a second.
TEST(DevLoop, HeadlessRealTimeKeepsThePace) {
    const std::string main =
        "import App, time\n"
        "App.GfxInit(0)\n"
        "t0 = time.monotonic()\n"
        "App.CycleRun(lambda s: None, lambda: None)\n"
        "print('TOOK %.3f' % (time.monotonic() - t0))\n";
    TempDir d;
    PackedGame(d.Path(), main);
    for (bool paced : {true, false}) {
        int status = -1;
        std::string out = RunGame(d.Path(), std::string("BRACKENFOLD_FRAMES=30") + (paced ? "" : " BRACKENFOLD_VSYNC=0"),
                                  &status);
        ASSERT_EQ(status, 0) << out;
        const size_t at = out.find("TOOK ");
        ASSERT_NE(at, std::string::npos) << out;
        const double took = std::strtod(out.c_str() + at + 5, nullptr);
        if (paced) EXPECT_GE(took, 0.45) << out;
        else EXPECT_LT(took, 0.45) << out;
    }
}

// CPU time (user + system) of a running process, in seconds.
double ProcessCpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// A folder game whose Main failed waits for a fix asleep (under 2 % of a
// core), then reloads when the fix is saved.
TEST(DevLoop, WaitingForAFixSleeps) {
    TempDir d;
    FolderGame(d.Path(), "raise KeyError('broken')\n");
    bftest::EngineProcess game(d.Path(), "BRACKENFOLD_AUDIO=off");
    std::string out;
    for (int i = 0; i < 200 && (out = game.Output()).find("waiting for a change") == std::string::npos; ++i) {
        usleep(50 * 1000);
    }
    ASSERT_NE(out.find("waiting for a change"), std::string::npos) << out;
    usleep(1500 * 1000);  // the panel is drawn; the engine settles
    const double cpu0 = ProcessCpuSeconds(game.Pid());
    usleep(3000 * 1000);
    const double cpu = ProcessCpuSeconds(game.Pid()) - cpu0;
    EXPECT_LT(cpu, 0.06) << "CPU seconds in 3 s of waiting";
    WriteFile(d.File("pelk/Main.py"), "print('FIXED')\nimport sys\nsys.exit(0)\n");
    EXPECT_EQ(game.Wait(20), 0) << game.Output();
    EXPECT_NE(game.Output().find("FIXED"), std::string::npos) << game.Output();
}
