// swftool: movies built from descriptions read back as written, sprites and
// tweens included; bad descriptions fail with their line and leave no file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gfx/swf/swf_display.h"
#include "gfx/swf/swf_movie.h"
#include "test_files.h"

namespace {

// status stays -1 when popen fails or the tool ends by a signal; out holds stdout and stderr
// interleaved.
struct Result {
    int status = -1;
    std::string out;
};

Result SwfTool(const std::string& args) {
    Result r;
    // BF_BINARY_DIR is a string literal joined to "/swftool " at compile time; args reach sh
    // unquoted, so callers pass space-separated words, and 2>&1 folds the tool's errors into out.
    const std::string cmd = BF_BINARY_DIR "/swftool " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int st = pclose(p);
    // A run killed by a signal maps to -1 rather than an exit code, so it never passes a status 0
    // check.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(SwfTool, BuildsWhatTheDescriptionSays) {
    bftest::TempDir dir;
    bftest::WriteFile(dir.File("d.txt"), R"(# a test movie
movie 200 100 25
compress
bitmap 10 checker 8 8 2 ff0000ff 0000ff80
jpeg 11 8 8 ffffff 000000
shape 1 4
  solid 00ff00
  radial 0 0 20 20 ffffff@0 000000@255
  bitmapfill 10 0 0 2 nearest
  line 1 000000
  style 1 1
  rect 0 0 10 10
  style 2 0
  circle 30 30 10
  style 3 0
  poly 0 0 10 0 5 8
end
sprite 20
  place 1 1 rot=45
  frame 2
end
place 1 20 x=10 y=20 tint=ff0000 alpha=0.5
label go
animate 4
  1 x=10:50 y=20
end
remove 1
frame
)");
    const Result r = SwfTool("build " + dir.File("d.txt") + " " + dir.File("d.swf"));
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string bytes = ReadAll(dir.File("d.swf"));
    // CWS is the zlib-compressed SWF signature, which the compress line of the description asks
    // for.
    ASSERT_EQ(bytes.substr(0, 3), "CWS");
    gfx::swf::Movie m;
    gfx::swf::ReadError err;
    ASSERT_TRUE(gfx::swf::MovieRead(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), m, &err)) << err.what;
    EXPECT_EQ(m.WidthPx(), 200u);
    EXPECT_EQ(m.timeline.frameCount, 5u);  // 4 tween frames (the first with the place), the last
    // The label follows the place and precedes the animate block inside the first frame, so it
    // names frame 0.
    EXPECT_EQ(m.timeline.labels.at("go"), 0u);
    EXPECT_EQ(m.Find(10)->bitmap->width, 8u);
    EXPECT_EQ(m.Find(11)->kind, gfx::swf::Character::kBitmap);
    EXPECT_EQ(m.Find(20)->sprite->timeline.frameCount, 2u);
    // Three fills come from solid, radial and bitmapfill; the line entry is a line style and is
    // not counted here.
    EXPECT_EQ(m.Find(1)->shape->fills.size(), 3u);
    gfx::swf::TimelinePlayer p(m.timeline);
    ASSERT_EQ(p.Seek(0).size(), 1u);
    // At 20 twips per pixel x runs from 200 to 1000 twips; frame 0 is step 1 of 4, 200 + 800/4 =
    // 400, and frame 3 lands on 1000.
    EXPECT_EQ(p.Seek(0).at(1).matrix.tx, 400.0);  // a quarter of the way, in twips
    ASSERT_EQ(p.Seek(3).size(), 1u);
    EXPECT_EQ(p.Seek(3).at(1).matrix.tx, 1000.0);
    // The second channel of tint ff0000 is 00, so the multiplier at index 1 reads 0 in the last
    // tween frame.
    EXPECT_FLOAT_EQ(p.Seek(3).at(1).cx.mul[1], 0.0f);  // the tint stays
    // remove 1 comes before the final frame line, so frame 4 shows nothing.
    EXPECT_TRUE(p.Seek(4).empty());

    const Result info = SwfTool("info " + dir.File("d.swf"));
    EXPECT_EQ(info.status, 0);
    EXPECT_NE(info.out.find("5 frames"), std::string::npos) << info.out;
    // Only the exit status and the PNG's existence are checked, not its pixels.
    EXPECT_EQ(SwfTool("frame " + dir.File("d.swf") + " 2 " + dir.File("f.png")).status, 0);
    EXPECT_TRUE(std::filesystem::exists(dir.File("f.png")));
}

TEST(SwfTool, BadDescriptionsFailWithTheirLine) {
    bftest::TempDir dir;
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"shape 1\nend\n", "line 1: the first line must be 'movie W H FPS'"},
        {"movie 10 10 1\nshape 1\n solid 00ff00\n style 2 0\nend\n", "line 4: no such style"},
        {"movie 10 10 1\nshape 1\n solid 00ff0\nend\n", "line 3: not a colour: 00ff0"},
        {"movie 10 10 1\nplace 1 1 x=abc\n", "line 2: not a number: abc"},
        {"movie 10 10 1\nsprite 5\n frame\n", "sprite without 'end'"},
        {"movie 10 10 1\nwobble\n", "line 2: unknown command: wobble"},
    };
    for (const Case& c : cases) {
        bftest::WriteFile(dir.File("bad.txt"), c.text);
        const Result r = SwfTool("build " + dir.File("bad.txt") + " " + dir.File("bad.swf"));
        // bad.swf is shared by every case, so a file left by one case would also fail the check of
        // each later case.
        EXPECT_NE(r.status, 0) << c.text;
        // A substring search, so anything the tool prints before the message still passes.
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir.File("bad.swf"))) << c.text;
    }
    EXPECT_EQ(SwfTool("--help").status, 0);
    EXPECT_NE(SwfTool("info " + dir.File("bad.txt")).status, 0);
}

}  // namespace
