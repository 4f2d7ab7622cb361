// The texture cache and the quad batch of the display device.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "gfx/gfx_device.h"
#include "gfx_test_backend.h"

namespace gfx {
namespace {

using bftest::BackendLog;
using bftest::TestBackend;
using bftest::TestWindow;

// An RGBA image with its tile table.
struct Image {
    std::vector<uint8_t> rgba;
    UploadSource src;
    TileTable tiles;
    Image(uint32_t w, uint32_t h, uint32_t seed = 1) : rgba(size_t(w) * h * 4) {
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t((i * 7 + seed * 131) ^ (i >> 9));
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] |= 0x80;
        src = {rgba.data(), w, h, w * 4};
        TileTableBuild(tiles, w, h);
    }
    ~Image() { TileTableFree(tiles); }
    void Draw(float x, float y, int setup = 1, uint32_t color = 0xFFFFFFFF) {
        Device().ImageEmit(tiles, x, y, x + float(tiles.width), y + float(tiles.height), 0, 0, setup,
                           color, UploadRgba, &src);
    }
};

class DeviceTest : public ::testing::Test {
protected:
    BackendLog log;
    TestWindow window;
    void SetUp() override { ASSERT_TRUE(Create()); }
    void TearDown() override {
        Device().ReorderEnable(true);
        Device().Release();
    }
    bool Create(DeviceConfig cfg = {}) {
        return Device().Create(std::make_unique<TestBackend>(&log), &window, cfg);
    }
    std::vector<uint32_t> Frame() {
        std::vector<uint32_t> px;
        Device().Backend()->FrameRead(px);
        return px;
    }
};

TEST_F(DeviceTest, WideImageUsesTwoTilesWithASharedEdge) {
    Image img(300, 100);
    Device().FrameBegin();
    Device().TransApply({0.8f, 0.6f, -0.6f, 0.8f, 100, 50, false}, true, false);
    img.Draw(10.25f, 20.5f);
    const auto& b = Device().Batch();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(log.textureUpdates, 2);
    EXPECT_EQ(b[0].v[1].x, b[1].v[0].x);  // top-right of the first is top-left of the second
    EXPECT_EQ(b[0].v[1].y, b[1].v[0].y);
    EXPECT_EQ(b[0].v[2].x, b[1].v[3].x);
    EXPECT_EQ(b[0].v[2].y, b[1].v[3].y);
    EXPECT_FLOAT_EQ(b[1].v[1].u, 44.0f / 256);  // the second tile is 44 pixels wide
    EXPECT_FLOAT_EQ(b[0].v[2].v, 100.0f / 256);
    Device().FrameEnd();
}

TEST_F(DeviceTest, TilesUploadOncePerResidency) {
    Image img(100, 100);
    Device().FrameBegin();
    img.Draw(0, 0);
    img.Draw(50, 50);
    EXPECT_EQ(log.textureUpdates, 1);
    Device().FrameEnd();
    Device().FrameBegin();
    img.Draw(10, 10);
    Device().FrameEnd();
    EXPECT_EQ(log.textureUpdates, 1);
}

TEST_F(DeviceTest, SlotLimitGrowsToOneAndAHalfOfTouched) {
    std::vector<std::unique_ptr<Image>> imgs;
    for (int i = 0; i < 6; ++i) imgs.push_back(std::make_unique<Image>(32, 32, i));
    EXPECT_EQ(Device().SlotLimit(), 0u);
    Device().FrameBegin();
    for (auto& i : imgs) i->Draw(0, 0);
    EXPECT_EQ(Device().Slots().size(), 6u);  // beyond the limit of 0
    EXPECT_EQ(Device().SlotsTouched(), 6u);
    Device().FrameEnd();
    Device().FrameBegin();
    EXPECT_EQ(Device().SlotLimit(), 9u);
    // Seven new images: three free slots below the limit are made, then the
    // least recently used slots (all from the last frame) are reused.
    std::vector<std::unique_ptr<Image>> more;
    for (int i = 0; i < 7; ++i) more.push_back(std::make_unique<Image>(32, 32, 10 + i));
    for (auto& i : more) i->Draw(0, 0);
    EXPECT_EQ(Device().Slots().size(), 9u);
    int resident = 0;
    for (auto& i : imgs) resident += i->tiles.cells[0] != kNotResident;
    EXPECT_EQ(resident, 2);  // four of the old six lost their slots
    for (auto& i : more) EXPECT_NE(i->tiles.cells[0], kNotResident);
    Device().FrameEnd();
    // Every cell and slot still point at each other.
    for (size_t s = 0; s < Device().Slots().size(); ++s) {
        const int32_t* owner = Device().Slots()[s].owner;
        if (owner) {
            EXPECT_EQ(*owner, int32_t(s));
        }
    }
}

TEST_F(DeviceTest, LeastRecentlyUsedSlotIsReused) {
    Image a(32, 32, 1), b(32, 32, 2), c(32, 32, 3);
    Device().FrameBegin();
    a.Draw(0, 0);
    b.Draw(0, 0);
    Device().FrameEnd();  // limit 0 -> 3 at the next frame begin
    Device().FrameBegin();
    b.Draw(0, 0);
    Device().FrameEnd();
    // Limit 3 and 2 slots: c gets a new slot; then d takes a's slot (oldest).
    Image d(32, 32, 4);
    Device().FrameBegin();
    c.Draw(0, 0);
    EXPECT_EQ(Device().Slots().size(), 3u);
    Device().FrameEnd();
    Device().FrameBegin();
    const int32_t aSlot = a.tiles.cells[0];
    d.Draw(0, 0);
    EXPECT_EQ(a.tiles.cells[0], kNotResident);
    EXPECT_EQ(d.tiles.cells[0], aSlot);
    Device().FrameEnd();
}

TEST_F(DeviceTest, FailedTextureLeavesTileUndrawnAndRetries) {
    Image img(64, 64);
    log.failTextureCreatesAfter = 0;
    Device().FrameBegin();
    img.Draw(0, 0);
    EXPECT_EQ(Device().BatchSize(), 0u);
    EXPECT_EQ(img.tiles.cells[0], kNotResident);
    log.failTextureCreatesAfter = -1;
    img.Draw(0, 0);
    EXPECT_EQ(Device().BatchSize(), 1u);
    Device().FrameEnd();
}

// A and B overlap with different textures; C (A's texture) overlapping B
// stays after B, a C overlapping neither moves next to A.
TEST_F(DeviceTest, ReorderNeverPassesAnOverlappingQuad) {
    Image t1(32, 32, 1), t2(32, 32, 2);
    struct Case {
        float cx, cy;
        bool movesNextToA;
    } cases[] = {{20, 20, false}, {200, 200, true}};
    for (const Case& k : cases) {
        log = {};
        Device().FrameBegin();
        t1.Draw(0, 0);           // A
        t2.Draw(16, 16);         // B overlaps A
        t1.Draw(k.cx, k.cy);     // C
        Device().FrameEnd();
        const std::vector<uint32_t> want = k.movesNextToA ? std::vector<uint32_t>{2, 1}
                                                          : std::vector<uint32_t>{1, 1, 1};
        EXPECT_EQ(log.drawnQuads, want) << k.cx;
    }
}

TEST_F(DeviceTest, BoxesThatOnlyTouchDoNotOverlap) {
    Image t1(32, 32, 1), t2(32, 32, 2);
    Device().FrameBegin();
    t1.Draw(0, 0);
    t2.Draw(32, 0);   // touches A's right edge
    t1.Draw(64, 0);   // touches B's right edge
    Device().FrameEnd();
    EXPECT_EQ(log.drawnQuads, (std::vector<uint32_t>{2, 1}));
}

TEST_F(DeviceTest, SixHundredQuadsDrawAsChunksOf500And100) {
    Device().FrameBegin();
    for (int i = 0; i < 600; ++i) Device().RectFill(float(i % 40), 0, float(i % 40 + 1), 1, 0xFF010203, 0);
    const uint32_t epoch = Device().CacheEpoch();
    Device().FrameEnd();
    ASSERT_EQ(log.locks.size(), 2u);
    EXPECT_EQ(log.locks[0].first, 0u);
    EXPECT_EQ(log.locks[0].count, 2000u);
    EXPECT_EQ(log.locks[0].mode, LockMode::kDiscard);
    EXPECT_EQ(log.locks[1].first, 0u);
    EXPECT_EQ(log.locks[1].count, 400u);
    EXPECT_EQ(log.locks[1].mode, LockMode::kDiscard);
    EXPECT_EQ(Device().CacheEpoch(), epoch + 2);  // one wrap, one frame end
    // Within a frame later flushes continue the buffer without discarding.
    log.locks.clear();
    Device().FrameBegin();
    Device().RectFill(0, 0, 1, 1, 0xFF000000, 0);
    Device().ClipPush(0, 0, 10, 10);  // flushes
    Device().RectFill(0, 0, 1, 1, 0xFF000000, 0);
    Device().FrameEnd();
    ASSERT_EQ(log.locks.size(), 2u);
    EXPECT_EQ(log.locks[1].first, 4u);
    EXPECT_EQ(log.locks[1].mode, LockMode::kNoOverwrite);
}

TEST_F(DeviceTest, RunsSwitchTexturesAndSetupsOnlyAtBoundaries) {
    Image t1(32, 32, 1);
    Device().FrameBegin();
    for (int i = 0; i < 5; ++i) t1.Draw(float(i * 40), 0);
    for (int i = 0; i < 3; ++i) Device().RectFill(float(i * 40), 100, float(i * 40 + 30), 130, 0xFF00FF00, 0);
    Device().FrameEnd();
    EXPECT_EQ(log.drawnQuads, (std::vector<uint32_t>{5, 3}));
    EXPECT_EQ(log.textureBinds, 1);
    EXPECT_EQ(log.setupApplies, 2);
}

// Random scenes of overlapping sprites from a few textures in several
// setups: the reordered batch draws exactly the same bytes.
TEST_F(DeviceTest, ReorderKeepsThePicture) {
    std::vector<std::unique_ptr<Image>> imgs;
    for (int i = 0; i < 5; ++i) imgs.push_back(std::make_unique<Image>(40 + i * 7, 30 + i * 5, i));
    for (uint32_t seed : {1u, 2u, 3u}) {
        std::vector<uint32_t> frames[2];
        int draws[2];
        for (int reorder = 0; reorder < 2; ++reorder) {
            Device().ReorderEnable(reorder);
            log.draws = 0;
            std::mt19937 rng(seed);
            Device().FrameBegin();
            Device().RectFill(0, 0, 800, 600, 0xFF102030, 0);
            for (int i = 0; i < 1500; ++i) {
                float x = float(rng() % 760) + float(rng() % 4) / 4, y = float(rng() % 560);
                int which = int(rng() % 5);
                int setup = int(rng() % 4) == 0 ? 0 : (rng() % 2 ? 1 : 10);
                if (rng() % 10 == 0) {
                    Device().RectFill(x, y, x + 20, y + 10, 0x80FF8000, 3);
                } else {
                    imgs[which]->Draw(x, y, setup, 0xC0FFA0FF);
                }
            }
            Device().FrameEnd();
            frames[reorder] = Frame();
            draws[reorder] = log.draws;
        }
        EXPECT_TRUE(frames[0] == frames[1]) << "seed " << seed;
        EXPECT_LT(draws[1], draws[0] * 9 / 10) << "the reorder grouped textures";
    }
}

// Rectangles that the clip rectangle cannot show are given up before their
// tiles are looked up: nothing queued, nothing uploaded.
TEST_F(DeviceTest, RectanglesOutsideTheClipAreNeitherQueuedNorUploaded) {
    Image img(32, 32);
    const Matrix turn{0.0f, 1.0f, -1.0f, 0.0f, 400.0f, 300.0f, false};  // a quarter turn about the centre
    struct Case {
        const char* what;
        float x, y;
        bool clip, turned;
        bool queued;
    } cases[] = {
        {"inside", 100, 100, false, false, true},
        {"ends one pixel before the left edge", -33, 0, false, false, false},
        {"ends on the left edge", -32, 0, false, false, true},
        {"starts past the right edge", 802, 0, false, false, false},
        {"last column", 799, 0, false, false, true},
        {"above", 10, -40, false, false, false},
        {"below", 10, 602, false, false, false},
        {"outside a pushed clip", 300, 300, true, false, false},
        {"inside a pushed clip", 150, 150, true, false, true},
        {"turned onto the screen", 100, -100, false, true, true},
        {"turned off the screen", 100, 500, false, true, false},
    };
    for (const Case& c : cases) {
        log = {};
        Device().FrameBegin();
        if (c.clip) Device().ClipPush(100, 100, 200, 200);
        if (c.turned) Device().TransApply(turn, true, false);
        img.Draw(c.x, c.y);
        EXPECT_EQ(Device().BatchSize(), c.queued ? 1u : 0u) << c.what;
        EXPECT_EQ(log.textureUpdates, c.queued ? 1 : 0) << c.what;
        Device().FrameEnd();
        Device().ResourcesRelease();
        Device().ResourcesCreate();
    }
}

// Rectangles slid across each side of the clip rectangle in small steps,
// turned and scaled: whenever a plain fill of the same corners changes a
// pixel, the image was queued and changes the same pixels.
TEST_F(DeviceTest, OnlyRectanglesThatCannotBeSeenAreGivenUp) {
    Image img(24, 16);
    for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 0xFF;
    int seen = 0, hidden = 0;
    const struct {
        float angle, scale;
    } turns[] = {{0.0f, 1.0f}, {0.0f, 0.5f}, {0.0f, 2.0f}, {0.5f, 0.5f}, {0.5f, 2.0f}, {1.7f, 0.5f}, {1.7f, 2.0f}};
    for (const auto& turn : turns) {
        const float angle = turn.angle, scale = turn.scale;
        {
            for (bool clip : {false, true}) {
                const int32_t cr[4] = {clip ? 130 : 0, clip ? 90 : 0, clip ? 530 : 800, clip ? 410 : 600};
                const float a = scale * std::cos(angle), b = scale * std::sin(angle);
                // The turned rectangle's extent around the page origin.
                float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
                for (float px : {0.0f, 24.0f}) {
                    for (float py : {0.0f, 16.0f}) {
                        const float p[2] = {a * px - b * py, b * px + a * py};
                        for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], p[k]), hi[k] = std::max(hi[k], p[k]);
                    }
                }
                for (int side = 0; side < 4; ++side) {
                    for (float d = -3.0f; d <= 2.0f; d += 0.5f) {
                        // Translation placing the rectangle's far extent d
                        // past the side (left, top) or its near extent d
                        // before it (right, bottom); the other axis centred.
                        const int k = side % 2;
                        float e[2] = {float(cr[0] + cr[2]) / 2, float(cr[1] + cr[3]) / 2};
                        e[k] = side < 2 ? float(cr[k]) + d - hi[k] : float(cr[k + 2]) + d - lo[k];
                        // Unturned and unscaled, the image itself moves (the
                        // transform stays the identity).
                        const bool plain = angle == 0.0f && scale == 1.0f;
                        const Matrix m = plain ? Matrix{} : Matrix{a, b, -b, a, e[0], e[1], false};
                        const float ox = plain ? e[0] : 0.0f, oy = plain ? e[1] : 0.0f;
                        std::vector<uint32_t> frames[2];
                        size_t queued = 0;
                        for (int fill = 0; fill < 2; ++fill) {
                            Device().FrameBegin();
                            Device().RectFill(0, 0, 800, 600, 0xFF000000, 0);
                            Device().ClipPush(cr[0], cr[1], cr[2], cr[3]);
                            Device().TransApply(m, true, false);
                            const size_t before = Device().BatchSize();
                            if (fill) {
                                Device().RectFill(ox, oy, ox + 24, oy + 16, 0xFFFFFFFF, 0);
                            } else {
                                img.Draw(ox, oy, 5);
                                queued = Device().BatchSize() - before;
                            }
                            Device().FrameEnd();
                            frames[fill] = Frame();
                        }
                        size_t filled = 0, drawn = 0;
                        for (size_t i = 0; i < frames[1].size(); ++i) {
                            filled += frames[1][i] != 0xFF000000u;
                            drawn += frames[0][i] != 0xFF000000u;
                        }
                        if (filled) {
                            ++seen;
                            EXPECT_EQ(queued, 1u) << angle << " " << scale << " " << clip << " " << side << " " << d;
                            EXPECT_EQ(drawn, filled) << angle << " " << scale << " " << clip << " " << side << " " << d;
                        } else {
                            hidden += queued == 0;
                        }
                    }
                }
            }
        }
    }
    EXPECT_GT(seen, 50);
    EXPECT_GT(hidden, 50);
}

// A fill that covers the whole screen with an opaque setup hides what is
// queued before it and becomes a clear at the head of the batch; any other
// fill stays a quad.
TEST_F(DeviceTest, FullScreenOpaqueFillBecomesAClear) {
    Image img(32, 32);
    const Matrix shift{1, 0, 0, 1, 10.0f, 10.0f, false};
    const Matrix tilt{0.9999f, 0.0141f, -0.0141f, 0.9999f, 0, 0, false};
    struct Case {
        const char* what;
        float l, t, r, b;
        uint32_t mode;
        const Matrix* m;
        bool narrowClip;
        bool clears;
    } cases[] = {
        {"the screen", 0, 0, 800, 600, 0, nullptr, false, true},
        {"reversed corners", 800, 600, 0, 0, 0, nullptr, false, true},
        {"past every edge", -5, -5, 900, 700, 0, nullptr, false, true},
        {"shifted onto the screen", -10, -10, 790, 590, 0, &shift, false, true},
        {"one column short", 0, 0, 799, 600, 0, nullptr, false, false},
        {"shifted off the corner", 0, 0, 800, 600, 0, &shift, false, false},
        {"tilted", -50, -50, 850, 650, 0, &tilt, false, false},
        {"blended", 0, 0, 800, 600, 3, nullptr, false, false},
        {"inside a narrower clip", 0, 0, 800, 600, 0, nullptr, true, false},
    };
    for (const Case& c : cases) {
        const uint32_t colour = 0x80336699;
        Device().FrameBegin();
        Device().RectFill(0, 0, 800, 600, 0xFFFFFFFF, 0);
        img.Draw(0, 0);
        if (c.narrowClip) Device().ClipPush(0, 0, 800, 599);
        if (c.m) Device().TransApply(*c.m, true, false);
        Device().RectFill(c.l, c.t, c.r, c.b, colour, c.mode);
        const bool cleared = Device().BatchSize() == 1 && Device().Batch()[0].setup == kClearQuad;
        EXPECT_EQ(cleared, c.clears) << c.what;
        Device().TransIdentity();
        if (c.narrowClip) Device().ClipPop();
        img.Draw(100, 100);
        Device().FrameEnd();
        if (!c.clears) continue;
        // Exactly the fill's colour everywhere but under the later image.
        const std::vector<uint32_t> px = Frame();
        EXPECT_EQ(px[10 * 800 + 10], 0xFF336699u) << c.what;
        EXPECT_EQ(px[599 * 800 + 799], 0xFF336699u) << c.what;
        EXPECT_NE(px[116 * 800 + 116], 0xFF336699u) << c.what;
    }
    // A clear after quads already handed to the backend in this frame still
    // covers them.
    Device().FrameBegin();
    img.Draw(0, 0);
    Device().ClipPush(0, 0, 800, 600);  // flushes the batch
    EXPECT_EQ(Device().BatchSize(), 0u);
    Device().RectFill(0, 0, 800, 600, 0xFF010203, 0);
    Device().FrameEnd();
    EXPECT_EQ(Frame()[16 * 800 + 16], 0xFF010203u);
}

TEST_F(DeviceTest, LostDeviceDrawsNothingThenUploadsAgain) {
    Image img(64, 64);
    Device().FrameBegin();
    img.Draw(0, 0);
    Device().FrameEnd();
    EXPECT_EQ(log.textureUpdates, 1);

    Device().Backend()->ForceLoss(2);
    for (int i = 0; i < 2; ++i) {
        Device().FrameBegin();
        EXPECT_TRUE(Device().ResourcesLost());
        EXPECT_EQ(img.tiles.cells[0], kNotResident);
        img.Draw(0, 0);
        Device().RectFill(0, 0, 800, 600, 0xFFFFFFFF, 0);
        EXPECT_EQ(Device().BatchSize(), 0u);
        Device().FrameEnd();
    }
    EXPECT_EQ(log.textureUpdates, 1);
    // The display comes back: the frame after recovery uploads the tile again.
    Device().FrameBegin();
    EXPECT_FALSE(Device().ResourcesLost());
    Device().RectFill(0, 0, 800, 600, 0xFF000000, 0);
    img.Draw(0, 0);
    Device().FrameEnd();
    EXPECT_EQ(log.textureUpdates, 2);
}

}  // namespace
}  // namespace gfx
