// Pelk, the game in game/, played through the real engine headless in
// virtual time: every level's recorded solution must finish its level, the
// attract mode must run without a script error, the title and a level's
// first frame must match their golden captures in every language, the
// game must draw the same frames from its folders as from pelk.stg, and
// its screens must be reachable with keys and with a gamepad, the name of a
// high score typed as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/common/image_encode.h"
#include "gfx/page_image.h"
#include "page_fixtures.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

const std::string kStg = std::string(BF_BINARY_DIR) + "/pelk.stg";
const std::string kGolden = std::string(BF_SOURCE_DIR) + "/tests/pelk_golden";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string FramePath(const std::string& dir, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", n);
    return dir + name;
}

// A data folder holding the packed game, removed afterwards.
class Pelk : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kStg)) << "build the demo_storages target first";
        fs::copy_file(kStg, dir_.File("pelk.stg"));
    }
    std::string Run(const std::string& env, int* status) {
        return bftest::RunEngine(dir_.Path(), "BRACKENFOLD_AUDIO=off BRACKENFOLD_FRAME_MS=16 " + env, "", status);
    }
    bftest::TempDir dir_;
};

// ---- every level is finished by its recorded solution

class PelkLevels : public Pelk, public testing::WithParamInterface<int> {};

TEST_P(PelkLevels, RecordedSolutionFinishesTheLevel) {
    const int level = GetParam();
    int status = -1;
    // The frame limit only stops a solution that never ends the level.
    const std::string out = Run("BRACKENFOLD_FRAMES=20000 PELK_VERIFY=" + std::to_string(level), &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("PELK LEVEL " + std::to_string(level) + " FINISHED"), std::string::npos) << out;
    EXPECT_EQ(out.find("Traceback"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(All, PelkLevels, testing::Range(1, 11));

// ---- the attract mode: 20 s of title, then 2000 frames of replays

TEST_F(Pelk, AttractModeRunsWithoutErrors) {
    int status = -1;
    const std::string shots = dir_.File("shots");
    const std::string out = Run("BRACKENFOLD_FRAMES=3300 BRACKENFOLD_CAPTURE=" + shots, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("Pelk: attract mode"), std::string::npos) << out;
    EXPECT_EQ(out.find("Traceback"), std::string::npos) << out;
    EXPECT_EQ(out.find("FAILED"), std::string::npos) << out;
}

// ---- golden captures: 800 x 600 frames reduced to 200 x 150 averages of
// 4 x 4 pixels, compared channel by channel with a small tolerance (the
// goldens stay small and survive rounding, a moved or changed text does not)

struct Small {
    std::vector<uint8_t> rgb;  // 200 x 150 x 3
};

bool Reduce(const std::string& png, Small* s) {
    bftest::MemSource src(ReadAll(png));
    gfx::PageImage img;
    if (!gfx::PngDecode(src, false, img) || img.width != 800 || img.height != 600) return false;
    const uint32_t bytes = gfx::KindBytes(img.kind);
    s->rgb.assign(200 * 150 * 3, 0);
    for (uint32_t y = 0; y < 150; ++y)
        for (uint32_t x = 0; x < 200; ++x)
            for (int c = 0; c < 3; ++c) {
                int sum = 0;
                for (uint32_t j = 0; j < 4; ++j)
                    for (uint32_t i = 0; i < 4; ++i) sum += img.Row(y * 4 + j)[(x * 4 + i) * bytes + c];
                s->rgb[(y * 200 + x) * 3 + c] = uint8_t((sum + 8) / 16);
            }
    return true;
}

bool LoadGolden(const std::string& path, Small* s) {
    bftest::MemSource src(ReadAll(path));
    gfx::PageImage img;
    if (!gfx::PngDecode(src, false, img) || img.width != 200 || img.height != 150) return false;
    const uint32_t bytes = gfx::KindBytes(img.kind);
    s->rgb.resize(200 * 150 * 3);
    for (uint32_t y = 0; y < 150; ++y)
        for (uint32_t x = 0; x < 200; ++x)
            for (int c = 0; c < 3; ++c) s->rgb[(y * 200 + x) * 3 + c] = img.Row(y)[x * bytes + c];
    return true;
}

bool SaveGolden(const std::string& path, const Small& s) {
    gfx::PngSpec spec;
    spec.width = 200, spec.height = 150, spec.colorType = 2;
    spec.samples.assign(s.rgb.begin(), s.rgb.end());
    std::string png, err;
    if (!gfx::PngEncode(spec, &png, &err)) return false;
    std::ofstream(path, std::ios::binary) << png;
    return true;
}

struct GoldenCase {
    const char* name;
    const char* env;
    int frame;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.name; }

class PelkGolden : public Pelk, public testing::WithParamInterface<GoldenCase> {};

TEST_P(PelkGolden, FrameMatchesGolden) {
    const GoldenCase& c = GetParam();
    const std::string shots = dir_.File("shots");
    int status = -1;
    const std::string out = Run(std::string(c.env) + " BRACKENFOLD_FRAMES=" + std::to_string(c.frame) +
                                    " BRACKENFOLD_CAPTURE=" + shots, &status);
    ASSERT_EQ(status, 0) << out;
    Small got, want;
    ASSERT_TRUE(Reduce(FramePath(shots, c.frame), &got)) << out;
    const std::string golden = kGolden + "/" + c.name + ".png";
    if (std::getenv("BF_GOLDEN_UPDATE")) {
        ASSERT_TRUE(SaveGolden(golden, got));
        GTEST_SKIP() << "wrote " << golden;
    }
    ASSERT_TRUE(LoadGolden(golden, &want)) << golden << " (BF_GOLDEN_UPDATE=1 writes it)";
    int off = 0, worst = 0;
    for (size_t i = 0; i < got.rgb.size(); i += 3) {
        int m = 0;
        for (int k = 0; k < 3; ++k) m = std::max(m, std::abs(int(got.rgb[i + k]) - int(want.rgb[i + k])));
        worst = std::max(worst, m);
        off += m > 6;
    }
    // At most 0.2% of the reduced pixels (60 of 30000) may differ.
    EXPECT_LE(off, 60) << c.name << ": worst difference " << worst;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, PelkGolden,
    testing::Values(GoldenCase{"title_eng", "PELK_LANG=Eng", 30}, GoldenCase{"title_deu", "PELK_LANG=Deu", 30},
                    GoldenCase{"title_pol", "PELK_LANG=Pol", 30},
                    GoldenCase{"level1_eng", "PELK_LANG=Eng PELK_LEVEL=1", 1},
                    GoldenCase{"level1_deu", "PELK_LANG=Deu PELK_LEVEL=1", 1},
                    GoldenCase{"level4_pol", "PELK_LANG=Pol PELK_LEVEL=4", 40}),
    [](const testing::TestParamInfo<GoldenCase>& i) { return std::string(i.param.name); });

// ---- the game from its folders draws what it draws from its storage:
// build/game/stage is the folder pelk.stg is packed from

TEST(PelkStorage, FolderAndPackedGiveTheSameFrames) {
    const std::string stage = std::string(BF_BINARY_DIR) + "/game/stage";
    ASSERT_TRUE(fs::is_directory(stage) && fs::exists(kStg)) << "build the demo_storages target first";
    bftest::TempDir packed, folder;
    fs::copy_file(kStg, packed.File("pelk.stg"));
    fs::create_directory_symlink(stage, folder.File("pelk"));
    std::vector<std::string> frames[2];
    for (int i = 0; i < 2; ++i) {
        const std::string data = i ? folder.Path() : packed.Path();
        int status = -1;
        const std::string out = bftest::RunEngine(
            data, "BRACKENFOLD_AUDIO=off BRACKENFOLD_RELOAD=0 BRACKENFOLD_FRAME_MS=16 PELK_VERIFY=3 "
                  "BRACKENFOLD_FRAMES=240 BRACKENFOLD_CAPTURE_EVERY=80 BRACKENFOLD_CAPTURE=" + data + "/shots",
            "", &status);
        ASSERT_EQ(status, 0) << out;
        for (int f : {80, 160, 240}) {
            frames[i].push_back(ReadAll(FramePath(data + "/shots", f)));
            ASSERT_FALSE(frames[i].back().empty()) << data << " frame " << f << "\n" << out;
        }
    }
    for (size_t f = 0; f < frames[0].size(); ++f) EXPECT_TRUE(frames[0][f] == frames[1][f]) << "frame " << (f + 1) * 80;
}

// ---- the screens in the order a player meets them: the title's Play, the
// first level played with the arrow keys, the level's end, the next level,
// pause and give up, game over, the name entry of the high-score table and
// back to the title. Distr/Main.py hides the game's Main (Distr comes first)
// and starts the game the same way, pressing keys at set frames through
// BfTest and naming each scene it switches to.

// Runs the game from its build stage (scripts as source) with `main` as
// Distr/Main.py, which hides the game's own Main.py (Distr comes first), in
// virtual time with test hooks on; the output, and the exit status in
// `status`.
std::string PelkFlowRun(const char* main, const std::string& env, int* status) {
    const std::string stage = std::string(BF_BINARY_DIR) + "/game/stage";
    if (!fs::is_directory(stage)) {
        ADD_FAILURE() << "build the demo_storages target first";
        return {};
    }
    bftest::TempDir dir;
    fs::create_directory_symlink(stage, dir.File("pelk"));
    fs::create_directories(dir.File("Distr"));
    std::ofstream(dir.File("Distr/Main.py")) << main;
    return bftest::RunEngine(
        dir.Path(), "BRACKENFOLD_AUDIO=off BRACKENFOLD_FRAME_MS=16 BRACKENFOLD_RELOAD=0 BRACKENFOLD_TEST=1 " + env,
        "", status);
}

// Each of `expected` appears in `out`, in this order.
template <size_t N>
void ExpectInOrder(const std::string& out, const std::string (&expected)[N]) {
    size_t at = 0;
    for (const std::string& e : expected) {
        const size_t found = out.find(e, at);
        ASSERT_NE(found, std::string::npos) << "missing, in order: " << e << "\n" << out;
        at = found + e.size();
    }
}

const char kFlowMain[] = R"(
import App, BfTest
import Game, Records, Res, Text

# frame: keys pressed (and released) in that frame
PRESS = {10: [App.VK_RETURN]}
frame = 20
for key, count in ((App.VK_RIGHT, 5), (App.VK_DOWN, 2), (App.VK_LEFT, 3), (App.VK_RIGHT, 7), (App.VK_UP, 2)):
    for i in range(count):
        PRESS[frame] = [key]
        frame += 10
PRESS[frame + 120] = [App.VK_RETURN]                 # level done: on to level 2
PRESS[frame + 200] = [App.VK_ESCAPE]                 # pause
PRESS[frame + 210] = [App.VK_DOWN]
PRESS[frame + 220] = [App.VK_DOWN]
PRESS[frame + 230] = [App.VK_RETURN]                 # give up
PRESS[frame + 300] = [App.VK_RETURN]                 # game over: on to the table
PRESS[frame + 330] = [App.VK_BACK] * 14               # clear the name offered
TYPE = {frame + 340: "Änne"}                         # the name, typed as text
PRESS[frame + 350] = [App.VK_RETURN]                 # keep the name
PRESS[frame + 360] = [App.VK_RETURN]                 # back to the title
END = frame + 380

count = [0]
last = [None]
switcher = Game.switcher


def update(step):
    count[0] += 1
    for key in PRESS.get(count[0], []):
        BfTest.KeyDown(key)
        BfTest.KeyUp(key)
    if count[0] in TYPE:
        BfTest.TextType(TYPE[count[0]])
    switcher.update(step)
    name = type(switcher.scene).__name__
    if name != last[0]:
        last[0] = name
        print("SCENE", name, getattr(switcher.scene, "number", ""))
    if count[0] >= END:
        App.CycleStop()


App.GfxInit(0)
Text.select_saved()
Res.load()
Records.start()
Game.title()
App.CycleRun(update, switcher.render, switcher.key, switcher.button, switcher.move, switcher.joystick)
switcher.stop()
Records.stop()
Res.free()
)";

TEST(PelkFlow, ScreensLeadThroughAGame) {
    int status = -1;
    const std::string out = PelkFlowRun(kFlowMain, "BRACKENFOLD_FRAMES=2000", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("Traceback"), std::string::npos) << out;
    const std::string expected[] = {"SCENE TitleScene", "SCENE PlayScene 1", "SCENE LevelDoneScene",
                                    "SCENE PlayScene 2", "SCENE GameOverScene", "SCENE ScoresScene",
                                    "entered the table at place 1", "SCENE TitleScene"};
    ExpectInOrder(out, expected);
    EXPECT_NE(out.find("Pelk: \xc3\x84nne entered the table at place 1"), std::string::npos) << out;
}

// ---- the same screens with a gamepad only (an SDL virtual pad, which the
// engine also feeds to the joystick): the title names the pad, the d-pad
// and A choose Levels (each reached level shows its map, drawn once into a
// render target), B goes back, A plays, Start pauses, the pause menu gives
// up; the name of the high score is typed as text with letters beyond
// Latin-1 (a pasted line break left out, Backspace deleting), A keeps it,
// and the table holds it as typed, cut to the name's 14 bytes.

const char kPadMain[] = R"(
import App, BfTest
import Game, Records, Res, Text

pad = []
STEPS = {}
at = 2


def step(f, gap=1):
    global at
    STEPS.setdefault(at, []).append(f)
    at += gap


def press(*buttons):
    """Each button down for a frame, then up for seven."""
    for b in buttons:
        step(lambda b=b: BfTest.PadButtonSet(pad[0], b, True))
        step(lambda b=b: BfTest.PadButtonSet(pad[0], b, False), 7)


def say(*what):
    step(lambda: print(*[w() if callable(w) else w for w in what]))


scene = lambda: Game.switcher.scene
step(lambda: pad.append(BfTest.PadAttach()), 10)
say("TITLE PAD", lambda: scene().__class__.__name__, lambda: __import__("Pads").name())
press(App.PadButtonDpadDown, App.PadButtonA)          # Levels
step(lambda: None, 10)
say("MAPS", lambda: sorted(scene().maps))
press(App.PadButtonB, App.PadButtonA)                 # back; Play
step(lambda: None, 30)
press(App.PadButtonStart)                             # pause
say("PAUSED", lambda: scene().paused)
step(lambda: App.HScoreScoreAdd(500))                 # a game worth a place
press(App.PadButtonDpadDown, App.PadButtonDpadDown, App.PadButtonA)   # give up
step(lambda: None, 60)
press(App.PadButtonA)                                 # on to the table
step(lambda: None, 10)
for i in range(14):
    step(lambda: (BfTest.KeyDown(App.VK_BACK), BfTest.KeyUp(App.VK_BACK)))
step(lambda: BfTest.TextType("\u017baneta \u00d6l\u00e7er\n"), 3)
step(lambda: (BfTest.KeyDown(App.VK_BACK), BfTest.KeyUp(App.VK_BACK)), 3)
say("NAME", lambda: scene().name.encode("unicode_escape").decode())
press(App.PadButtonA)                                 # keep it
say("TABLE", lambda: Records.scores()[0][0].encode("unicode_escape").decode())
press(App.PadButtonA)                                 # back to the title
END = at + 10

count = [0]
last = [None]
switcher = Game.switcher


def update(step):
    count[0] += 1
    for f in STEPS.get(count[0], []):
        f()
    switcher.update(step)
    name = type(switcher.scene).__name__
    if name != last[0]:
        last[0] = name
        print("SCENE", name, getattr(switcher.scene, "number", ""))
    if count[0] >= END:
        App.CycleStop()


App.GfxInit(0)
Text.select_saved()
Res.load()
Records.start()
Game.title()
App.PadHandlerSet(switcher.pad)
App.CycleRun(update, switcher.render, switcher.key, switcher.button, switcher.move, switcher.joystick)
App.PadHandlerSet(None)
switcher.stop()
Records.stop()
Res.free()
)";

TEST(PelkFlow, AGamepadAndTypedTextLeadThroughAGame) {
    int status = -1;
    const std::string out = PelkFlowRun(kPadMain, "BRACKENFOLD_FRAMES=2000 PELK_LANG=Pol", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("Traceback"), std::string::npos) << out;
    const std::string expected[] = {"TITLE PAD TitleScene Brackenfold Virtual Pad",
                                    "SCENE LevelSelectScene", "MAPS [0]",
                                    "SCENE TitleScene", "SCENE PlayScene 1", "PAUSED True",
                                    "SCENE GameOverScene", "SCENE ScoresScene",
                                    // The r would not fit the table's 14 bytes, so the
                                    // backspace took the e.
                                    "NAME \\u017baneta \\xd6l\\xe7\n",
                                    "TABLE \\u017baneta \\xd6l\\xe7\n", "SCENE TitleScene"};
    ExpectInOrder(out, expected);
}

// ---- a hit shakes the pad: in level 2 the pad's d-pad walks Pelk under a
// boulder and one cell further down, the boulder falls onto him, and the
// virtual pad reports the rumble (none before).

const char kRumbleMain[] = R"(
import App, BfTest
import Game, Records, Res, Text

pad = []
STEPS = {}
at = 2


def step(f, gap=1):
    global at
    STEPS.setdefault(at, []).append(f)
    at += gap


step(lambda: pad.append(BfTest.PadAttach()), 10)
step(lambda: print("BEFORE", BfTest.PadRumbleGet(pad[0])))
for b in (App.PadButtonDpadDown, App.PadButtonDpadRight, App.PadButtonDpadRight, App.PadButtonDpadDown):
    step(lambda b=b: BfTest.PadButtonSet(pad[0], b, True), 2)          # a tap: one cell
    step(lambda b=b: BfTest.PadButtonSet(pad[0], b, False), 10)
END = at + 40

count = [0]
felt = []
switcher = Game.switcher


def update(step):
    count[0] += 1
    for f in STEPS.get(count[0], []):
        f()
    switcher.update(step)
    # Asked at once: the pad's rumble runs out in real time, 300 ms.
    if pad and not felt and BfTest.PadRumbleGet(pad[0]) != (0.0, 0.0):
        felt.append(1)
        print("RUMBLE", switcher.scene.banner[0], BfTest.PadRumbleGet(pad[0]))
    if count[0] >= END:
        App.CycleStop()


App.GfxInit(0)
Text.select_saved()
Res.load()
Records.start()
Game.new_game(2)
App.PadHandlerSet(switcher.pad)
App.CycleRun(update, switcher.render, switcher.key, switcher.button, switcher.move, switcher.joystick)
App.PadHandlerSet(None)
switcher.stop()
Records.stop()
Res.free()
)";

TEST(PelkFlow, APadRumblesWhenPelkIsHit) {
    int status = -1;
    const std::string out = PelkFlowRun(kRumbleMain, "BRACKENFOLD_FRAMES=1000", &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(out.find("Traceback"), std::string::npos) << out;
    EXPECT_NE(out.find("BEFORE (0.0, 0.0)"), std::string::npos) << out;
    EXPECT_NE(out.find("RUMBLE StrOuch (0.6, 1.0)"), std::string::npos) << out;
}

}  // namespace
