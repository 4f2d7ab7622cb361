// World particles: creation with the soft limit, the per-frame step, cell
// changes with bounces, the air push of gliding objects and drawing.
#include "gamebase/particles/world_parts.h"

#include <cmath>
#include <string_view>

#include "gamebase/objects/list_render.h"
#include "gfx/page_draw.h"

namespace gb {

namespace {

// Rounds to nearest (ties to even) into a range that cell arithmetic can
// take; NaN counts as 0.
int64_t NearCoord(double v) {
    // std::nearbyint follows the current rounding mode, which is ties to even by default: 2.5
    // gives 2, 3.5 gives 4 and -0.5 gives -0.
    const double r = std::nearbyint(v);
    // Only NaN compares unequal to itself, so a NaN coordinate becomes 0 before it can reach the
    // integer cast.
    if (!(r == r)) return 0;
    // The ±1e12 bound keeps the cast and the later cell additions well inside int64, while still
    // lying far outside any uint32 grid, so Clamp still sends such a value to the edge.
    if (r < -1e12) return -1000000000000;
    if (r > 1e12) return 1000000000000;
    return static_cast<int64_t>(r);
}

// Pins a signed coordinate to 0..size-1, so size must not be 0; PartAdd checks this before it
// calls here. With size 10, -3 gives 0 and 12 gives 9.
int64_t Clamp(int64_t v, uint32_t size) {
    if (v < 0) return 0;
    if (v >= int64_t(size)) return int64_t(size) - 1;
    return v;
}

// Pushes p at the head of c's list; p must not be linked in any cell list when this is called.
void CellLinkFront(Cell& c, WorldPart* p) {
    p->cellPrev = nullptr;
    p->cellNext = c.parts;
    if (c.parts) c.parts->cellPrev = p;
    c.parts = p;
}

// A record with no predecessor counts as the head only if its cell's list really starts with it;
// otherwise the list is left alone. The cell is found from p's stored coordinates, so they must
// still name the cell p was linked into.
void CellUnlink(World& w, WorldPart* p) {
    if (p->cellPrev) {
        p->cellPrev->cellNext = p->cellNext;
    } else if (Cell* c = w.CellAt(p->cellX, p->cellY); c && c->parts == p) {
        c->parts = p->cellNext;
    }
    if (p->cellNext) p->cellNext->cellPrev = p->cellPrev;
    p->cellNext = p->cellPrev = nullptr;
}

// Removes p from the world's age list and moves newest or oldest when p is at that end.
void AgeUnlink(WorldParts& ps, WorldPart* p) {
    if (p->newer) p->newer->older = p->older;
    else ps.newest = p->older;
    if (p->older) p->older->newer = p->newer;
    else ps.oldest = p->newer;
    p->newer = p->older = nullptr;
}

void AgePushNewest(WorldParts& ps, WorldPart* p) {
    p->newer = nullptr;
    p->older = ps.newest;
    if (ps.newest) ps.newest->newer = p;
    else ps.oldest = p;
    ps.newest = p;
}

// Out of its cell and the world's list, references dropped, back in the
// pool.
void Destroy(World& w, WorldPart* p) {
    // Both unlinks must run before Give, because Give clears the links and coordinates they read.
    CellUnlink(w, p);
    AgeUnlink(w.parts, p);
    w.parts.Give(p);
    --w.parts.count;
}

// The number of frames a sequence particle runs through.
double SeqLength(const AnimRef& a) { return a.kind == AnimKind::kSeq ? double(a.frames->size()) : 1.0; }

// The time step as the unsigned whole number that text lives count down by.
uint32_t LifeStep(float t) {
    const double n = std::nearbyint(double(t));
    if (!(n == n)) return 0;
    if (n >= 4294967295.0) return UINT32_MAX;
    if (n <= -2147483648.0) return 0x80000000u;
    return static_cast<uint32_t>(static_cast<int64_t>(n));
}

}  // namespace

WorldPart* PartAdd(World& w, PartSpec&& s) {
    WorldParts& ps = w.parts;
    // A zero-sized grid has no cell to link into, but the references the caller counted still go
    // to the dropped list.
    if (w.p.sizeX == 0 || w.p.sizeY == 0) {
        if (s.pageRef) ps.dropped.push_back(s.pageRef);
        if (s.dataRef) ps.dropped.push_back(s.dataRef);
        return nullptr;
    }
    WorldPart* p = nullptr;
    // Recycling starts only once count exceeds the limit. With partsListMax 100, for example, the
    // list grows to 101 before any record is reused. A recycled record leaves count unchanged, and
    // if every particle is pinned a new record is taken instead.
    if (ps.count > w.p.partsListMax) {
        for (WorldPart* q = ps.oldest; q; q = q->newer) {
            if (q->flags & kPartPin) continue;
            CellUnlink(w, q);
            AgeUnlink(ps, q);
            // Release is used rather than Give, so the record stays out of the pool and is
            // refilled below.
            ps.Release(*q);
            p = q;
            break;
        }
    }
    if (!p) {
        p = ps.Take();
        ++ps.count;
    }
    AgePushNewest(ps, p);

    // The polar offset is (r cos d, -r sin d). For example, r 2 and d π/2 give about (0, -2), so a
    // positive angle moves the start toward negative y.
    p->polX = s.r * std::cos(s.d);
    p->polY = -s.r * std::sin(s.d);
    const float px = s.x + p->polX, py = s.y + p->polY;
    // The particle stands in the nearest cell and the offset keeps the rest: x 3.7 gives cell 4
    // with offX -0.3, while x -2 clamps to cell 0 with offX -2.
    const int64_t cx = Clamp(NearCoord(px), w.p.sizeX), cy = Clamp(NearCoord(py), w.p.sizeY);
    p->cellX = uint32_t(cx);
    p->cellY = uint32_t(cy);
    p->offX = px - float(cx);
    p->offY = py - float(cy);
    p->vx = s.vx;
    p->vy = s.vy;
    p->radius = s.r;
    p->angle = s.d;
    p->radSpeed = s.sr;
    p->angSpeed = s.sd;
    p->gravity = s.gravity;
    // The polar flag is set only when the radius or the angle changes, so PartsCycle skips the
    // trigonometry for a fixed polar offset.
    p->flags = uint8_t((s.kind & kPartKindMask) | (s.air ? kPartAir : 0) | (s.pin ? kPartPin : 0) |
                       (s.sr != 0 || s.sd != 0 ? kPartPolar : 0) | (s.collide ? kPartCollide : 0));
    CellLinkFront(*w.CellAt(cx, cy), p);

    p->pageRef = s.pageRef;
    p->dataRef = s.dataRef;
    p->page = s.page;
    if (s.kind == kPartText) {
        p->text = std::move(s.text);
        p->life = s.life;
        p->flashMask = s.flashMask;
    } else {
        p->anim = s.anim;
        p->pos = 0;
        p->speed = s.speed;
    }
    // Only the low four bits of the mode are kept.
    p->mode = uint8_t(s.mode & 0xF);
    return p;
}

void PartsCycle(World& w, float t) {
    WorldParts& ps = w.parts;
    const uint32_t n = LifeStep(t);
    // h is t²/2, the factor for the distance that gravity adds over the step.
    const float h = t * t / 2;
    const uint32_t d = w.dirBottom;
    const bool vertical = d & kDirMaskVert;
    const float sign = (d & kDirMaskPos) ? 1.0f : -1.0f;
    WorldPart* next = nullptr;
    // next is read before anything else because Destroy puts p into the pool, where `older` chains
    // the free list.
    for (WorldPart* p = ps.newest; p; p = next) {
        next = p->older;
        bool ended = false;
        switch (p->Kind()) {
        case kPartText:
            // Life counts down by the rounded step: life 5 with t 2.4 (n 2) becomes 3, and once n
            // reaches or passes life the particle ends.
            if (p->life <= n) ended = true;
            else p->life = uint16_t(p->life - n);
            break;
        case kPartSeq:
            p->pos += p->speed * t;
            // A sequence ends once its position reaches the frame count, which is 1 for a
            // non-sequence animation; 4 frames at speed 2 end after t totals 2.
            ended = double(p->pos) >= SeqLength(p->anim);
            break;
        default:
            break;
        }
        if (ended) {
            Destroy(w, p);
            continue;
        }
        if (p->flags & kPartPolar) {
            p->radius += t * p->radSpeed;
            p->angle += t * p->angSpeed;
            const float nx = p->radius * std::cos(p->angle), ny = -p->radius * std::sin(p->angle);
            // Only the change in the polar offset is added, because the old polar offset is
            // already part of offX and offY.
            p->offX += nx - p->polX;
            p->offY += ny - p->polY;
            p->polX = nx;
            p->polY = ny;
        }
        p->offX += t * p->vx;
        p->offY += t * p->vy;
        if (p->gravity != 0) {
            // Gravity acts along the one axis chosen by the world's bottom direction. The position
            // moves by g·t²/2 on top of the velocity it had before this step's change: with t 2
            // and g 1, both the velocity and the offset grow by 2.
            const float g = sign * p->gravity;
            float& v = vertical ? p->vy : p->vx;
            float& o = vertical ? p->offY : p->offX;
            v += t * g;
            o += g * h;
        }
        // Without the collide flag a particle stays in its cell however far its offset drifts.
        if (!(p->flags & kPartCollide)) continue;
        const int64_t bx = NearCoord(p->offX), by = NearCoord(p->offY);
        if (bx == 0 && by == 0) continue;
        const int64_t tx = Clamp(int64_t(p->cellX) + bx, w.p.sizeX), ty = Clamp(int64_t(p->cellY) + by, w.p.sizeY);
        // ex and ey are the step actually taken after clamping, and at an edge that step is 0:
        // cellX 0 with offX -1.4 gives bx -1, tx 0 and ex 0, so the offset stays as it is.
        const int64_t ex = tx - int64_t(p->cellX), ey = ty - int64_t(p->cellY);
        Cell& target = *w.CellAt(tx, ty);
        // The first object in the target cell whose mask meets the world's particle mask reverses
        // each velocity part that points along the step, scaled by partsResp: vx 3, ex 1 and
        // partsResp 0.5 give vx -1.5.
        for (ListNode* o = target.objs.first; o; o = o->next) {
            if (!(WObjOfCell(o)->cMask & w.p.cMaskPartCollide)) continue;
            if ((ex > 0 && p->vx > 0) || (ex < 0 && p->vx < 0)) p->vx = -p->vx * w.p.partsResp;
            if ((ey > 0 && p->vy > 0) || (ey < 0 && p->vy < 0)) p->vy = -p->vy * w.p.partsResp;
            break;
        }
        // The particle enters the target cell even when it bounced; it is unlinked before cellX
        // and cellY change, because CellUnlink finds the cell from them.
        CellUnlink(w, p);
        // Subtracting the step keeps the absolute position: cell 4 with offX 1.2 becomes cell 5
        // with offX 0.2.
        p->offX -= float(ex);
        p->offY -= float(ey);
        p->cellX = uint32_t(tx);
        p->cellY = uint32_t(ty);
        CellLinkFront(target, p);
    }
}

// Destroys from the newest end until the age list is empty.
void PartsFlushAll(World& w) {
    while (WorldPart* p = w.parts.newest) Destroy(w, p);
}

void PartsCellDestroy(World& w, Cell& c) {
    while (WorldPart* p = c.parts) {
        // The head is taken off c directly rather than through CellUnlink's coordinate lookup;
        // each record then leaves the age list and returns to the pool.
        c.parts = p->cellNext;
        p->cellNext = p->cellPrev = nullptr;
        if (c.parts) c.parts->cellPrev = nullptr;
        AgeUnlink(w.parts, p);
        w.parts.Give(p);
        --w.parts.count;
    }
}

// Does nothing when from is empty or is the same cell as to.
void PartsCellMove(Cell& from, Cell& to, uint32_t x, uint32_t y) {
    if (!from.parts || &from == &to) return;
    for (WorldPart* p = from.parts; p; p = p->cellNext) {
        p->cellX = x;
        p->cellY = y;
    }
    if (!to.parts) {
        to.parts = from.parts;
    } else {
        // A non-empty target is walked to its tail, so the moved particles go behind the ones
        // already there.
        WorldPart* tail = to.parts;
        while (tail->cellNext) tail = tail->cellNext;
        tail->cellNext = from.parts;
        from.parts->cellPrev = tail;
    }
    from.parts = nullptr;
}

void PartsAirPush(World& w, Cell& c, uint32_t d, float v) {
    // A direction value above kDirBottom gives no push.
    if (d > kDirBottom) return;
    // The sign comes from the direction's positive bit: with partsAirMult 0.5 and v 4, ±2 is added
    // to vy for a vertical direction and to vx otherwise.
    const float push = w.p.partsAirMult * v * ((d & kDirMaskPos) ? 1.0f : -1.0f);
    for (WorldPart* p = c.parts; p; p = p->cellNext) {
        if (!(p->flags & kPartAir)) continue;
        if (d & kDirMaskVert) p->vy += push;
        else p->vx += push;
    }
}

void PartsCellDraw(const World& w, const Cell& c, int32_t x, int32_t y) {
    for (const WorldPart* p = c.parts; p; p = p->cellNext) {
        gfx::Page* page = p->page;
        if (!page) continue;
        // The cell offsets are scaled by the world's shX and shY into screen units and then added
        // to the cell's screen point.
        const float px = float(int64_t(x) + ScreenCoord(p->offX * w.p.shX));
        const float py = float(int64_t(y) + ScreenCoord(p->offY * w.p.shY));
        if (p->Kind() == kPartText) {
            // A text particle is drawn only with a font page, and only while the blink rule lets
            // it show.
            if (page->resourceKind != gfx::ResourceKind::kFont || !PartTextShows(*p)) continue;
            int32_t adv = 0, advY = 0;
            gfx::TextAdvance(*page, p->text, &adv, &advY);
            // The text is centred on its point: the advance is divided by 256, halved and floored,
            // so adv 2560 draws at px - 5.
            gfx::TextDraw(*page, p->text, px - std::floor(float(adv) / 256.0f * 0.5f), py, p->mode,
                          gfx::kDefaultColor);
        } else if (page->resourceKind == gfx::ResourceKind::kSeq) {
            int64_t frame = 0;
            gfx::Frame f;
            // A frame is drawn only if the animation gives a frame at this position and the page
            // holds that frame.
            if (AnimFrameAt(p->anim, p->pos, &frame) && page->FrameGet(frame, &f)) {
                gfx::FrameDraw(*page, f, px, py, p->mode, gfx::kDefaultColor);
            }
        }
    }
}

}  // namespace gb
