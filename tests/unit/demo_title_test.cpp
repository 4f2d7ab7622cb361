// The feature tour's title screen (the former demo) as a player sees it: the real engine runs the
// built pelk.stg for a number of frames and leaves captures, which are
// checked for the title's parts, against the BMP of the custom image, and
// between the software and the OpenGL renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/page_image.h"
#include "page_fixtures.h"
#include "test_files.h"

namespace {

using bftest::TempDir;

// Where the title screen puts its parts (tests/script/feature_tour/pelk/DemoTitle.py).
constexpr int kTitleL = 250, kTitleT = 60, kTitleR = 550, kTitleB = 116;
constexpr int kStarX = 120, kStarY = 86, kStarHalf = 32;
constexpr int kBadgeX = 50, kBadgeY = 206, kBadgeW = 240, kBadgeH = 160;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A captured frame as 0xRRGGBB pixels.
struct Frame {
    uint32_t w = 0, h = 0;
    std::vector<uint32_t> px;
    uint32_t At(int x, int y) const { return px[size_t(y) * w + size_t(x)]; }
};

bool LoadFrame(const std::string& path, Frame* f) {
    bftest::MemSource src(ReadAll(path));
    gfx::PageImage img;
    if (!gfx::PngDecode(src, false, img)) return false;
    if (img.kind != gfx::PixelKind::kRgbPng && img.kind != gfx::PixelKind::kRgba) return false;
    const uint32_t bytes = gfx::KindBytes(img.kind);
    f->w = img.width;
    f->h = img.height;
    f->px.resize(size_t(f->w) * f->h);
    for (uint32_t y = 0; y < f->h; ++y)
        for (uint32_t x = 0; x < f->w; ++x) {
            const uint8_t* p = img.Row(y) + x * bytes;
            f->px[size_t(y) * f->w + x] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
    return true;
}

// The largest difference between two 0xRRGGBB pixels in one channel.
int ChannelDiff(uint32_t a, uint32_t b) {
    int m = 0;
    for (int sh = 0; sh < 24; sh += 8) m = std::max(m, std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)));
    return m;
}

std::string FramePath(const std::string& dir, int n) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", n);
    return dir + name;
}

// A data folder with the demo's storage, removed afterwards.
class DemoTitle : public testing::Test {
protected:
    void SetUp() override {
        const std::string stg = std::string(BF_BINARY_DIR) + "/tests/script/feature_tour/pelk.stg";
        ASSERT_TRUE(std::filesystem::exists(stg)) << "build the script_test_storages target first";
        std::filesystem::copy_file(stg, dir_.File("pelk.stg"));
    }
    // Runs the demo for `frames` frames with the given extra environment.
    std::string Run(int frames, const std::string& env, int* status) {
        return bftest::RunEngine(dir_.Path(), "BRACKENFOLD_AUDIO=off BRACKENFOLD_FRAMES=" +
                                                  std::to_string(frames) + " " + env,
                                 "", status);
    }
    TempDir dir_;
};

TEST_F(DemoTitle, HeadlessFrameShowsTitleSpriteBadgeAndSavesTheBadge) {
    const std::string shots = dir_.File("soft"), bmp = dir_.File("badge.bmp");
    int status = -1;
    const std::string out = Run(40, "BRACKENFOLD_CAPTURE=" + shots + " BRACKENFOLD_CAPTURE_EVERY=20 "
                                    "BRACKENFOLD_DEBUG_BMP=" + bmp, &status);
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("custom image saved to " + bmp), std::string::npos) << out;
    Frame a, b;
    ASSERT_TRUE(LoadFrame(FramePath(shots, 20), &a)) << out;
    ASSERT_TRUE(LoadFrame(FramePath(shots, 40), &b)) << out;
    ASSERT_EQ(a.w, 800u);
    ASSERT_EQ(a.h, 600u);

    // The title is gold text over a blue sky: warm pixels in its box.
    int gold = 0;
    for (int y = kTitleT; y < kTitleB; ++y)
        for (int x = kTitleL; x < kTitleR; ++x) {
            const uint32_t c = b.At(x, y);
            gold += (c >> 16) > 200 && ((c >> 8) & 255) > 150 && (c & 255) < 140;
        }
    EXPECT_GT(gold, 1500);

    // The star turns between the two frames; a sky patch beside it stays.
    int changed = 0;
    for (int y = kStarY - kStarHalf; y < kStarY + kStarHalf; ++y)
        for (int x = kStarX - kStarHalf; x < kStarX + kStarHalf; ++x) changed += a.At(x, y) != b.At(x, y);
    EXPECT_GT(changed, 100);
    for (int y = 4; y < 40; ++y)
        for (int x = 4; x < 40; ++x) ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;

    // The BMP holds the badge as the screen shows it: 240 x 160, 24 bits,
    // rows bottom-up in blue, green, red. The 24-bit and the 32-bit blends
    // may round the stars' half-transparent edges one step apart.
    const std::string data = ReadAll(bmp);
    const size_t row = kBadgeW * 3;
    ASSERT_EQ(data.size(), 54 + row * kBadgeH);
    EXPECT_EQ(data.substr(0, 2), "BM");
    int differ = 0;
    for (int y = 0; y < kBadgeH; ++y)
        for (int x = 0; x < kBadgeW; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(data.data()) + 54 + (kBadgeH - 1 - y) * row + x * 3;
            const uint32_t file = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            differ += ChannelDiff(file, b.At(kBadgeX + x, kBadgeY + y)) > 1;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(b.At(kBadgeX, kBadgeY), 0x402818u);           // the dark edge
    EXPECT_EQ(b.At(kBadgeX + 4, kBadgeY + kBadgeH / 2), 0xD8B040u);  // the gold frame
}

TEST_F(DemoTitle, OpenGlDrawsTheSameTitleAsHeadless) {
    const std::string soft = dir_.File("soft"), gl = dir_.File("gl");
    int status = -1;
    std::string out = Run(30, "BRACKENFOLD_CAPTURE=" + soft, &status);
    ASSERT_EQ(status, 0) << out;
    // Mesa's drivers keep allocations past exit from code they have already
    // unloaded, where no suppression can name them, and its run-time
    // compiled code cannot be walked by full unwinding: under the sanitizer
    // the OpenGL run unwinds the fast way and leaves leak checking to the
    // software run above.
    std::string glEnv = "BRACKENFOLD_VIDEO=sdl SDL_VIDEODRIVER=offscreen BRACKENFOLD_RENDER=gl BRACKENFOLD_CAPTURE=";
    glEnv += gl;
    if (const char* asan = std::getenv("ASAN_OPTIONS"))
        glEnv += " ASAN_OPTIONS='" + std::string(asan) + ":detect_leaks=0:fast_unwind_on_malloc=1'";
    out = Run(30, glEnv, &status);
    ASSERT_EQ(status, 0) << out;
    if (out.find("software renderer") != std::string::npos || out.find("could not be opened") != std::string::npos)
        GTEST_SKIP() << "no OpenGL 3.3 context here: " << out;
    Frame s, g;
    ASSERT_TRUE(LoadFrame(FramePath(soft, 30), &s)) << out;
    ASSERT_TRUE(LoadFrame(FramePath(gl, 30), &g)) << out;
    ASSERT_EQ(s.px.size(), g.px.size());
    // The tolerance of the backend comparison: at most 0.05% of the pixels
    // differ by more than 3 in a channel, and the mean difference stays
    // below 0.05.
    size_t off = 0;
    double sum = 0;
    int worst = 0;
    for (size_t i = 0; i < s.px.size(); ++i) {
        int m = 0;
        for (int sh = 0; sh < 24; sh += 8) {
            const int d = std::abs(int((s.px[i] >> sh) & 255) - int((g.px[i] >> sh) & 255));
            m = std::max(m, d);
            sum += d;
        }
        worst = std::max(worst, m);
        off += m > 3;
    }
    const double mean = sum / (s.px.size() * 3.0);
    EXPECT_LE(off, s.px.size() / 2000) << "worst " << worst;
    EXPECT_LT(mean, 0.05);
    std::printf("demo title, gl vs soft: %zu pixels off by more than 3, mean %.4f, worst %d\n", off, mean, worst);
}

}  // namespace
