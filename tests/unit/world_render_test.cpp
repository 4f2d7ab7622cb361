// World drawing without the interpreter or a display: the render list's
// contents, positions and order (pass, then x - y), the window, masks and
// flags, the rotation transform with the cell sizes of a turn, the clipped
// rectangles of the map, and the anchor points of dotted lines.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "gamebase/particles/world_parts.h"
#include "gamebase/world/world_render.h"
#include "gamebase/world/world_rotate.h"
#include "gfx/cust_img.h"
#include "page_fixtures.h"

namespace {

using gb::RenderEntry;
using gb::World;
using gb::WorldObj;

struct Scene {
    World w;
    std::vector<std::unique_ptr<WorldObj>> objs;

    Scene(uint32_t sx, uint32_t sy, float cw, float ch) {
        gb::WorldParams p;
        p.sizeX = sx;
        p.sizeY = sy;
        p.shX = cw;
        p.shY = ch;
        p.shZY = -1;
        p.partsListMax = 100;
        w.Create(p, 0);
    }
    ~Scene() {
        gb::PartsFlushAll(w);
        for (auto& o : objs) {
            if (o->world) w.Detach(*o, 0);
        }
    }
    WorldObj& Add(uint32_t x, uint32_t y, int16_t pass = 0) {
        objs.push_back(std::make_unique<WorldObj>());
        WorldObj& o = *objs.back();
        o.cMask = 1;
        o.cellX = x;
        o.cellY = y;
        o.rPass = pass;
        w.objs.PushBack(&o.link);  // list order = creation order
        o.world = &w;
        w.Pump(o, 0);
        return o;
    }
    void Part(float x, float y) {
        gb::PartSpec s;
        s.x = x;
        s.y = y;
        gb::PartAdd(w, std::move(s));
    }
    // The render list as (object index or -1 - cell x, x, y) triples.
    struct Seen {
        int who;
        int32_t x, y;
        bool operator==(const Seen& o) const { return who == o.who && x == o.x && y == o.y; }
    };
    std::vector<Seen> List() const {
        std::vector<Seen> out;
        for (const RenderEntry& e : w.renderList) {
            int who = -1 - int(e.cellX);
            for (size_t i = 0; i < objs.size(); ++i) {
                if (e.kind == gb::kRenderObj && e.obj == objs[i].get()) who = int(i);
            }
            out.push_back({who, e.x, e.y});
        }
        return out;
    }
};

void PrintTo(const Scene::Seen& s, std::ostream* os) { *os << "{" << s.who << ", " << s.x << ", " << s.y << "}"; }

TEST(WorldRender, SortByPassThenDiagonalWithWindowMasksAndFlags) {
    Scene s(8, 6, 10, 10);
    s.w.scrX = 100;
    s.w.scrY = 50;
    s.Add(2, 3);                         // 0: (120, 80), x - y 40
    s.Add(1, 1);                         // 1: (110, 60), 50
    s.Add(5, 1);                         // 2: (150, 60), 90
    s.Add(0, 4, 2);                      // 3: pass 2, after the particle cells
    s.Add(3, 3, 255);                    // 4: low 8 bits of RPass: -1, first of all
    WorldObj& f = s.Add(4, 4);           // 5: shifted and raised
    f.shX = 0.5f;
    f.shY = -0.25f;
    f.shZ = 2;                           // v = 37.5 - 2 = 35.5 -> 36 (to even)
    s.Add(3, 0).flags |= gb::kWHidden2;  // 6: hidden from sorted rendering
    s.Add(3, 1).flags |= gb::kWHidden;   // 7: hidden
    s.Add(6, 4).flags |= gb::kWKilled;   // 8: killed objects are still sorted
    s.Add(6, 5).cMask = 0x10;            // 9: excluded by mask
    WorldObj& g = s.Add(6, 0);           // 10: a moving spring adds its offset
    g.spring.px = 3.4f;
    g.flags |= gb::kWSpring;
    s.Add(7, 0);                         // 11: u = 70 = r: on the edge, inside
    s.Add(0, 0).shX = -0.1f;             // 12: u = -1 < l: outside
    WorldObj& spring = s.Add(2, 0);      // 13: a spring at rest is not added
    spring.spring.px = 30;
    s.Part(1.2f, 2.0f);                  // particles in cell (1, 2) ...
    s.Part(1.0f, 2.3f);
    s.Part(7.0f, 5.0f);                  // ... and in (7, 5), below the window (y 50 > 45)
    gb::SortWindow win{100, 50, 170, 95, 0x10, false};
    gb::WorldListRenderSort(s.w, win);
    const std::vector<Scene::Seen> expect = {
        {4, 130, 80},                                                // pass -1
        {0, 120, 80}, {1, 110, 60}, {5, 145, 86}, {8, 160, 90},      // pass 0, x - y: 40, 50, 59, 70
        {13, 120, 50}, {2, 150, 60}, {10, 163, 50}, {11, 170, 50},   // 70 (later in the list), 90, 113, 120
        {-2, 110, 70},                                               // pass 1: the particle cell (1, 2)
        {3, 100, 90},                                                // pass 2
    };
    EXPECT_EQ(s.List(), expect);
    for (size_t i = 0; i < s.w.renderList.size(); ++i) {
        if (WorldObj* o = s.w.renderList[i].obj) {
            EXPECT_EQ(o->renderSlot, i + 1);
        }
    }
}

TEST(WorldRender, NoShiftAndTheRotationTransform) {
    // Cells of 10 x 20 pixels; a quarter turn half done about cell (2, 2):
    // both cell sides become 15 and the positions turn by 45 degrees.
    Scene s(6, 6, 10, 20);
    WorldObj& a = s.Add(4, 2);
    a.shX = 0.5f;
    s.Add(2, 2);  // the centre stays where the turned grid puts it
    s.Part(0, 0);
    const gb::SortWindow all{-1000, -1000, 1000, 1000, 0, false};
    gb::WorldRotStart(s.w, 2, 2, 1);
    s.w.rot.progress = 0.5f;
    gb::WorldListRenderSort(s.w, all);
    // a: (4.5 * 15, 2 * 15) = (67.5, 30) - (20, 40) = (47.5, -10), turned:
    // (47.5 c + 10 s, 47.5 s - 10 c) with c = s = 0.7071, + (30, 30).
    const double c = std::cos(M_PI / 4);
    const int32_t ax = int32_t(std::nearbyint(47.5 * c + 10 * c + 30));
    const int32_t ay = int32_t(std::nearbyint(47.5 * c - 10 * c + 30));
    EXPECT_EQ(ax, 71);
    EXPECT_EQ(ay, 57);
    // b: (30, 30) - (20, 40) = (10, -10), turned (14.14, 0) + (30, 30).
    // Both have x - y = 14: list order. The particle cell is not turned.
    std::vector<Scene::Seen> expect = {{0, ax, ay}, {1, 44, 30}, {-1, 0, 0}};
    EXPECT_EQ(s.List(), expect);

    // Without shifts there is no transform, but the cell sizes of the turn stay.
    gb::SortWindow whole = all;
    whole.noShift = true;
    gb::WorldListRenderSort(s.w, whole);
    expect = {{1, 30, 30}, {0, 60, 30}, {-1, 0, 0}};
    EXPECT_EQ(s.List(), expect);

    // A negative progress turns the other way with the same sizes.
    s.w.rot.progress = -0.5f;
    gb::WorldListRenderSort(s.w, all);
    // b: (10 c - 10 c, -10 c - 10 c) + (30, 30) = (30, 15.86); a lands at (57, -11).
    expect = {{1, 30, 16}, {0, 57, -11}, {-1, 0, 0}};
    EXPECT_EQ(s.List(), expect);
}

TEST(WorldRender, AnObjectLeavingTheWorldLeavesTheRenderList) {
    Scene s(4, 4, 10, 10);
    WorldObj& a = s.Add(1, 1);
    WorldObj& b = s.Add(2, 1);
    gb::WorldListRenderSort(s.w, {0, 0, 100, 100, 0, false});
    ASSERT_EQ(s.w.renderList.size(), 2u);
    s.w.Detach(a, 0);
    EXPECT_EQ(s.w.renderList[0].obj, nullptr);
    EXPECT_EQ(s.w.renderList[1].obj, &b);
    gb::WorldListRender(s.w, 0);  // no display: draws nothing, reads no freed object
    // A stale slot from an earlier list never clears another object's entry.
    b.flags |= gb::kWHidden2;
    s.w.Attach(a);
    gb::WorldListRenderSort(s.w, {0, 0, 100, 100, 0, false});
    ASSERT_EQ(s.w.renderList.size(), 1u);
    s.w.Detach(b, 0);
    EXPECT_EQ(s.w.renderList[0].obj, &a);
}

TEST(WorldRender, MapRectanglesAreClippedInProportion) {
    const struct {
        gb::MapRects in;
        bool drawn;
        gb::MapRects out;
    } cases[] = {
        // Inside: unchanged.
        {{4, 6, 12, 10, 0, 0, 4, 2}, true, {4, 6, 12, 10, 0, 0, 4, 2}},
        // Left 4 of 16 target pixels cut: a quarter of the 8 source ones.
        {{-4, 0, 12, 4, 10, 20, 18, 22}, true, {0, 0, 12, 4, 12, 20, 18, 22}},
        // Right and bottom past a 20 x 10 image: (24 - 20) * 6 / 12 = 2 and
        // (14 - 10) * 3 / 6 = 2 (truncated from 2).
        {{12, 8, 24, 14, 0, 0, 6, 3}, true, {12, 8, 20, 10, 0, 0, 4, 1}},
        // Truncation toward 0: 3 * 5 / 9 = 1.
        {{-3, 0, 6, 5, 0, 0, 5, 5}, true, {0, 0, 6, 5, 1, 0, 5, 5}},
        // An empty target before clipping, and one that clips to nothing.
        {{5, 5, 5, 9, 0, 0, 4, 4}, false, {}},
        {{-8, 0, -2, 4, 0, 0, 4, 4}, false, {}},
        {{0, 12, 4, 16, 0, 0, 4, 4}, false, {}},
    };
    for (const auto& c : cases) {
        gb::MapRects m = c.in;
        ASSERT_EQ(gb::MapRectsClip(m, 20, 10), c.drawn) << c.in.l << "," << c.in.t;
        if (!c.drawn) continue;
        const int32_t got[8] = {m.l, m.t, m.r, m.b, m.sl, m.st, m.sr, m.sb};
        const int32_t want[8] = {c.out.l, c.out.t, c.out.r, c.out.b, c.out.sl, c.out.st, c.out.sr, c.out.sb};
        for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], want[i]) << c.in.l << "," << c.in.t << " #" << i;
    }
}

TEST(WorldRender, DottedLineDistancesCarryOver) {
    using P = std::vector<std::pair<int64_t, int64_t>>;
    // Spacing 10 from phase 0 over 25 pixels: 0, 10, 20; the next segment
    // starts at 5 (30 - 25) and runs down 12 pixels: 5.
    EXPECT_EQ(gb::RenderLinePoints({{0, 0}, {25, 0}, {25, 12}}, 10, 0, 0, 0),
              (P{{0, 0}, {10, 0}, {20, 0}, {25, 5}}));
    // The phase is taken modulo the spacing; offsets are added before
    // rounding (ties to even); the longer axis measures the distance.
    // Distances 5 and 13 of 20: (5.5, 2.5) and (13.5, 6.5).
    EXPECT_EQ(gb::RenderLinePoints({{0, 0}, {20, 10}}, 8, 13, 0.5, 0), (P{{6, 2}, {14, 6}}));
    // Spacing 0 counts as 1; a single point or a zero-length segment draws nothing.
    EXPECT_EQ(gb::RenderLinePoints({{3, 3}, {3, 6}}, 0, 7, 0, 0), (P{{3, 3}, {3, 4}, {3, 5}}));
    EXPECT_TRUE(gb::RenderLinePoints({{3, 3}}, 4, 0, 0, 0).empty());
    EXPECT_EQ(gb::RenderLinePoints({{1, 1}, {1, 1}, {5, 1}}, 2, 0, 0, 0), (P{{1, 1}, {3, 1}}));
    // A segment of infinite length is skipped; the walk goes on after it.
    EXPECT_EQ(gb::RenderLinePoints({{0, 0}, {INFINITY, 0}, {0, 0}, {0, 3}}, 2, 0, 0, 0), (P{{0, 0}, {0, 2}}));
}

// An indexed page of 8 x 8 whose pixel (x, y) has index (x + 2y) % 8, the
// palette entry i being opaque (30i, 200 - 20i, 7i).
struct IndexedPage {
    gfx::Page page;
    std::string res;
    IndexedPage() {
        EXPECT_TRUE(page.img.Allocate(gfx::PixelKind::kIndexed, 8, 8));
        for (uint32_t y = 0; y < 8; ++y)
            for (uint32_t x = 0; x < 8; ++x) page.img.pixels[y * page.img.stride + x] = uint8_t((x + 2 * y) % 8);
        for (uint32_t i = 0; i < 8; ++i) page.img.palette[i] = Colour(i) << 8 | 255;
        page.img.paletteCount = 8;
        page.drawnThroughDevice = false;
        page.ImageReady();
        // f: 2 x 2 from (3, 1) anchored at its corner; g: 3 x 2 from (0, 4)
        // anchored one pixel in.
        res = bftest::SeqBytes({{"f", 0, 0, 2, 2, 3, 1}, {"g", -1, -1, 2, 1, 0, 4}});
        page.ResourceSet(gfx::ResourceKind::kSeq, reinterpret_cast<const uint8_t*>(res.data()), res.size());
    }
    static uint32_t Colour(uint32_t i) { return (30 * i) << 16 | (200 - 20 * i) << 8 | 7 * i; }
    static uint32_t At(uint32_t x, uint32_t y) { return Colour((x + 2 * y) % 8); }
};

uint32_t Pixel(gfx::CustImage24& img, uint32_t x, uint32_t y) {
    const uint8_t* p = img.Pixel(x, y);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

TEST(WorldRender, MapAndCustomImageOfTheObjectEntries) {
    IndexedPage ip;
    Scene s(4, 4, 16, 16);
    gb::AnimRef f;
    f.kind = gb::AnimKind::kInt;
    f.value = 0;
    WorldObj& a = s.Add(1, 2);
    a.page = &ip.page;
    a.anim = f;
    WorldObj& far = s.Add(3, 3);  // its map target (12 .. 20) lies outside the image
    far.page = &ip.page;
    far.anim = f;
    s.Add(0, 0).page = &ip.page;  // no animation: not drawn
    s.Part(0, 1);                 // cell entries are not drawn
    gb::WorldListRenderSort(s.w, {-100, -100, 1000, 1000, 0, false});

    // mx 64, my 32 over 16-pixel cells: kx = 4, ky = 2. The frame anchored
    // at the cell point (1, 2) spans (1, 2, 3, 4): target (4, 4, 12, 8),
    // source (3, 1, 5, 3). Clipped to the 10 x 10 image: target right 10,
    // source right 5 - (12 - 10) * 2 / 8 = 5 (truncated). The scaled copy
    // steps 2/6 of a source pixel per target pixel: x 4..7 read column 3,
    // 8..9 column 4; rows 4..5 read row 1, 6..7 row 2.
    gfx::CustImage24 map;
    ASSERT_TRUE(map.Make(10, 10));
    gb::WorldListRenderMap(s.w, map, 64, 32);
    for (uint32_t y = 0; y < 10; ++y) {
        for (uint32_t x = 0; x < 10; ++x) {
            uint32_t want = 0;
            if (x >= 4 && y >= 4 && y < 8) want = IndexedPage::At(x < 8 ? 3 : 4, y < 6 ? 1 : 2);
            EXPECT_EQ(Pixel(map, x, y), want) << x << "," << y;
        }
    }
    // Cells under a pixel have no map scale: nothing is drawn.
    gfx::CustImage24 none;
    ASSERT_TRUE(none.Make(4, 4));
    s.w.p.shX = 0.5f;
    gb::WorldListRenderMap(s.w, none, 64, 32);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(Pixel(none, x, y), 0u);
    s.w.p.shX = 16;

    // ListRenderCust: the frames at the entry positions, (16, 32) for a and
    // (48, 48) for the other; g is anchored one pixel in.
    gfx::CustImage24 cust;
    ASSERT_TRUE(cust.Make(52, 52));
    far.anim.value = 1;
    gb::WorldListRenderCust(s.w, cust);
    EXPECT_EQ(Pixel(cust, 16, 32), IndexedPage::At(3, 1));
    EXPECT_EQ(Pixel(cust, 17, 33), IndexedPage::At(4, 2));
    EXPECT_EQ(Pixel(cust, 18, 32), 0u);
    EXPECT_EQ(Pixel(cust, 47, 47), IndexedPage::At(0, 4));
    EXPECT_EQ(Pixel(cust, 49, 48), IndexedPage::At(2, 5));
    EXPECT_EQ(Pixel(cust, 50, 48), 0u);
}

}  // namespace
