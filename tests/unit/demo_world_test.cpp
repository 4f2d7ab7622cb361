// The feature tour's world level (the former demo) as a player sees it: the real engine runs the
// built pelk.stg with the level open from the start, at a fixed frame time,
// and the captures show the level at rest and half-way through its first
// quarter turn, with the minimap in the corner resting and turning along.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "gfx/page_image.h"
#include "page_fixtures.h"
#include "test_files.h"

namespace {

using bftest::TempDir;

// tests/script/feature_tour/pelk/DemoWorld.py: a 12 x 12 level of 32-pixel cells at (208, 100),
// walls all round, the first turn from frame 90 to 135.
constexpr uint32_t kWall = 0x606478, kBack = 0x080C28;
constexpr int kLeft = 208, kTop = 100, kSize = 12 * 32;
// The minimap: 5 pixels a cell, 20 pixels from the top and right edges,
// in a 2-pixel frame; empty cells in the grid's colour.
constexpr uint32_t kMapFrame = 0x96A0BE, kGrid = 0x14182C;
constexpr int kMapLeft = 800 - 20 - 60, kMapTop = 20, kMapSize = 12 * 5;

struct Frame {
    gfx::PageImage img;
    uint32_t At(int x, int y) const {
        const uint8_t* p = img.Row(uint32_t(y)) + uint32_t(x) * gfx::KindBytes(img.kind);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

bool LoadFrame(const std::string& path, Frame* f) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    bftest::MemSource src(bytes.str());
    return gfx::PngDecode(src, false, f->img) && f->img.width == 800 && f->img.height == 600;
}

TEST(DemoWorld, LevelRestsThenTurnsAboutItsMiddle) {
    const std::string stg = std::string(BF_BINARY_DIR) + "/tests/script/feature_tour/pelk.stg";
    ASSERT_TRUE(std::filesystem::exists(stg)) << "build the script_test_storages target first";
    TempDir dir;
    std::filesystem::copy_file(stg, dir.File("pelk.stg"));
    const std::string shots = dir.File("shots");
    int status = -1;
    const std::string out = bftest::RunEngine(
        dir.Path(),
        "BRACKENFOLD_AUDIO=off BRACKENFOLD_DEBUG_WORLD=1 BRACKENFOLD_FRAME_MS=16 BRACKENFOLD_FRAMES=112 "
        "BRACKENFOLD_CAPTURE_EVERY=56 BRACKENFOLD_CAPTURE=" + shots,
        "", &status);
    ASSERT_EQ(status, 0) << out;
    Frame rest, turning;
    ASSERT_TRUE(LoadFrame(shots + "/frame-000056.png", &rest)) << out;
    ASSERT_TRUE(LoadFrame(shots + "/frame-000112.png", &turning)) << out;

    // At rest: the walls frame the grid square, the panel's backdrop around it.
    for (int i = 4; i < kSize - 4; i += 16) {
        EXPECT_EQ(rest.At(kLeft + i, kTop + 4), kWall) << i;
        EXPECT_EQ(rest.At(kLeft + 4, kTop + i), kWall) << i;
        EXPECT_EQ(rest.At(kLeft + kSize - 5, kTop + i), kWall) << i;
    }
    EXPECT_EQ(rest.At(kLeft - 20, kTop + kSize / 2), kBack);
    EXPECT_EQ(rest.At(kLeft + kSize / 2, kTop - 20), kBack);

    // Half-way (about 44 degrees): the square stands on its corner, so its
    // old corners are backdrop and walls reach far above and beside it.
    const int cx = kLeft + kSize / 2, cy = kTop + kSize / 2;
    EXPECT_EQ(turning.At(kLeft + 6, kTop + 6), kBack);
    EXPECT_EQ(turning.At(kLeft + kSize - 6, kTop + kSize - 6), kBack);
    EXPECT_EQ(turning.At(cx, cy - 250), kWall);
    EXPECT_EQ(turning.At(cx - 250, cy), kWall);
    EXPECT_EQ(turning.At(cx + 250, cy), kWall);

    // The minimap at rest: walls round it, cell (1, 1) empty, its frame.
    EXPECT_EQ(rest.At(kMapLeft + 2, kMapTop + 2), kWall);
    EXPECT_EQ(rest.At(kMapLeft + kMapSize - 3, kMapTop + kMapSize - 3), kWall);
    EXPECT_EQ(rest.At(kMapLeft + 7, kMapTop + 7), kGrid);
    EXPECT_EQ(rest.At(kMapLeft - 1, kMapTop + kMapSize / 2), kMapFrame);
    EXPECT_EQ(rest.At(kMapLeft - 8, kMapTop + kMapSize / 2), kBack);
    // Turning with the level: on its corner, the walls' corners reach out
    // along the axes through its middle and its old corner is backdrop.
    const int mx = kMapLeft + kMapSize / 2, my = kMapTop + kMapSize / 2;
    EXPECT_EQ(turning.At(kMapLeft + 2, kMapTop + 2), kBack);
    for (const auto& [dx, dy] : {std::pair{0, -36}, {-38, 0}, {38, 0}, {0, 36}})
        EXPECT_EQ(turning.At(mx + dx, my + dy), kWall) << dx << "," << dy;
}

}  // namespace
