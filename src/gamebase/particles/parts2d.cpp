// The free-standing particle system: pooled records on a list ordered by
// age, the per-tick cycle and the drawing pass.
#include "gamebase/particles/parts2d.h"

#include <cmath>

#include "gfx/gfx_device.h"
#include "gfx/page_draw.h"

namespace gb {

// Going through int64 makes negatives wrap to 32 bits: 300.7 gives 300, -1.0 gives 0xFFFFFFFF, and
// values past the clamps are pinned first, so -1e20 gives 0x80000000 and 1e20 gives 0xFFFFFFFF.
uint32_t P2ColorOf(float v) {
    if (std::isnan(v)) return 0;
    const double f = std::floor(double(v));
    const double c = f < -2147483648.0 ? -2147483648.0 : f > 4294967295.0 ? 4294967295.0 : f;
    return static_cast<uint32_t>(static_cast<int64_t>(c));
}

Parts2D::~Parts2D() = default;

// A negative setup result for the mode, the colour and the device's two capabilities means the
// mode cannot be drawn.
bool Parts2D::ModeAvailable(uint32_t mode, uint32_t color) {
    const gfx::GfxDevice& dev = gfx::Device();
    return gfx::OutputModeSetup(mode, color, dev.CapModulate(), dev.CapAddOne()) >= 0;
}

// When full, the walk from oldest to newest takes the first unpinned particle; its removal puts
// the record on the free list, where the code below takes it back.
Part2D* Parts2D::Make() {
    if (count_ >= max_) {
        Part2D* victim = oldest_;
        while (victim && victim->pinned) victim = victim->newer;
        if (!victim) return nullptr;
        Remove(victim);
        // This also catches a maximum lowered by MaxSet: with 10 particles and a maximum of 5,
        // each addition removes one and returns null until a removal leaves fewer than 5.
        if (count_ >= max_) return nullptr;  // a maximum of 0
    }
    // Records never move after this because blocks_ holds pointers to the arrays, so links into
    // them stay valid as blocks_ grows.
    if (!free_) {
        blocks_.push_back(std::make_unique<Part2D[]>(kBlock));
        Part2D* block = blocks_.back().get();
        for (size_t i = 0; i < kBlock; ++i) {
            block[i].newer = free_;
            free_ = &block[i];
        }
    }
    Part2D* p = free_;
    free_ = p->newer;
    p->newer = nullptr;
    return p;
}

void Parts2D::Append(Part2D* p) {
    p->older = newest_;
    p->newer = nullptr;
    (newest_ ? newest_->newer : oldest_) = p;
    newest_ = p;
    ++count_;
}

// Unlinking comes first because `newer` is reused as the free-list link at the end.
void Parts2D::Remove(Part2D* p) {
    (p->older ? p->older->newer : oldest_) = p->newer;
    (p->newer ? p->newer->older : newest_) = p->older;
    --count_;
    Drop(p->pageRef);
    Drop(p->seqRef);
    p->pageRef = p->seqRef = nullptr;
    p->page = nullptr;
    p->anim = AnimRef{};
    p->rot.curve.reset();
    p->scl.curve.reset();
    p->colorCurve.reset();
    p->text.clear();  // keeps its capacity for the next text
    p->older = nullptr;
    p->newer = free_;
    free_ = p;
}

namespace {

// Copies the spawn values shared by both kinds into a fresh record.
void Start(Part2D& p, const P2Spawn& s, uint32_t birth) {
    p.x = s.x;
    p.y = s.y;
    p.vx = s.vx;
    p.vy = s.vy;
    p.angle = s.angle;
    p.rot = s.rot;
    p.scale = s.scale;
    p.scl = s.scl;
    p.color = s.color;
    p.colorCurve = s.colorCurve;
    p.mode = uint8_t(s.mode & 0xF);
    p.pinned = s.pinned;
    p.looped = s.looped;
    p.page = s.page;
    p.pageRef = s.pageRef;
    p.birth = birth;
}

}  // namespace

bool Parts2D::AddSeq(const P2Spawn& s, const AnimRef& anim, ScriptRef seqRef, uint32_t delay) {
    // The mode is checked before Make so an unavailable mode never recycles a particle to make
    // room.
    Part2D* p = ModeAvailable(s.mode, s.color) ? Make() : nullptr;
    if (!p) {
        Drop(s.pageRef);
        Drop(seqRef);
        return false;
    }
    Start(*p, s, ticks_);
    p->kind = P2Kind::kSeq;
    p->anim = anim;
    p->seqRef = seqRef;
    p->frame = 0;
    p->countdown = delay;
    p->delay = delay;
    Append(p);
    return true;
}

bool Parts2D::AddText(const P2Spawn& s, std::string_view text, uint16_t life, bool center) {
    Part2D* p = ModeAvailable(s.mode, s.color) ? Make() : nullptr;
    if (!p) {
        Drop(s.pageRef);
        return false;
    }
    Start(*p, s, ticks_);
    // Only x is floored, so a text starts on a whole pixel column.
    p->x = std::floor(s.x);
    p->kind = P2Kind::kText;
    p->text.assign(text);
    p->life = life;
    p->center = center;
    Append(p);
    return true;
}

namespace {

float CurveAt(const P2CurvePtr& c, float age) { return svc::CurveEval(age, c->points); }

void Drive(const P2Driver& d, float& value, float k, float age) {
    // A rate is scaled by the ticks (rate 0.1 with k 3 adds 0.3); a curve replaces the value, so
    // the start value lasts only until the first cycle.
    if (d.kind == P2Driver::kRate) {
        value += k * d.rate;
    } else if (d.kind == P2Driver::kCurve) {
        value = CurveAt(d.curve, age);
    }
}

}  // namespace

void Parts2D::Cycle(uint32_t k) {
    ticks_ += k;
    const float fk = float(k);
    for (Part2D* p = oldest_; p;) {
        // Read before any removal, because Remove rewrites `newer` as the free-list link.
        Part2D* next = p->newer;
        if (p->vx != 0) p->x += fk * p->vx;
        if (p->vy != 0) p->y += fk * p->vy;
        // Unsigned subtraction keeps the age right across a wrap of the tick count.
        const float age = float(ticks_ - p->birth);
        Drive(p->rot, p->angle, fk, age);
        Drive(p->scl, p->scale, fk, age);
        if (p->colorCurve) p->color = P2ColorOf(CurveAt(p->colorCurve, age));
        bool ends = false;
        if (p->kind == P2Kind::kText) {
            // Life 5 ends on a 5-tick cycle while 3 ticks leave 2; a life of 0 ends at the next
            // cycle, even one of 0 ticks.
            if (k >= p->life) {
                ends = true;
            } else {
                p->life -= k;
            }
        } else if (p->countdown < k) {
            // The next frame; after the last a looped sequence shows frame 0
            // again, its countdown left as it is, so it moves on next cycle.
            ++p->frame;
            // An animation with no frames counts 0, so a looped one sits on frame 0, which Draw
            // skips, and others end.
            if (p->frame < P2FrameCount(p->anim)) {
                p->countdown = p->delay;
            } else if (p->looped) {
                p->frame = 0;
            } else {
                ends = true;
            }
        } else {
            // At most one frame change per cycle: with delay 2 and 1-tick cycles the countdown
            // goes 2, 1, 0 and the frame changes on the next cycle.
            p->countdown -= k;
        }
        if (ends) Remove(p);
        p = next;
    }
}

void Parts2D::FixGeom(float dx, float dy, float dvx, float dvy) {
    for (Part2D* p = oldest_; p; p = p->newer) {
        p->x += dx;
        p->y += dy;
        p->vx += dvx;
        p->vy += dvy;
    }
}

void Parts2D::FlushAll() {
    while (oldest_) Remove(oldest_);
    ticks_ = 0;
}

namespace {

void Draw(const Part2D& p, float x, float y) {
    gfx::Page& page = *p.page;
    if (p.kind == P2Kind::kText) {
        if (p.center) {
            int32_t px = 0, py = 0;
            gfx::TextAdvance(page, p.text, &px, &py);
            // Only the horizontal advance counts: divided by 256, halved and rounded down, an
            // advance of 5120 moves x 10 pixels left.
            x -= std::floor(float(px) / 256.0f * 0.5f);
        }
        gfx::TextDraw(page, p.text, x, y, p.mode, p.color);
        return;
    }
    int64_t index = 0;
    if (p.anim.kind == AnimKind::kSeq) {
        if (p.frame >= p.anim.frames->size()) return;
        index = (*p.anim.frames)[p.frame];
    } else if (p.anim.kind == AnimKind::kInt) {
        index = p.anim.value;
    } else {
        return;
    }
    gfx::Frame f;
    if (page.FrameGet(index, &f)) gfx::FrameDraw(page, f, x, y, p.mode, p.color);
}

}  // namespace

void Parts2D::Render(int32_t dx, int32_t dy) const {
    gfx::GfxDevice& dev = gfx::Device();
    if (!dev.Exists() || dev.ResourcesLost()) return;
    for (const Part2D* p = oldest_; p; p = p->newer) {
        if (!p->page) continue;
        const float x = p->x + float(dx), y = p->y + float(dy);
        // A NaN or infinite angle draws unturned rather than reaching sin and cos.
        const bool turned = p->angle != 0 && std::isfinite(p->angle);
        if (!turned && p->scale == 1.0f) {
            Draw(*p, x, y);
            continue;
        }
        // Rotation and scaling about the particle's point, applied before
        // the transform the caller set up (a camera move or zoom still
        // applies to a turning particle).
        const float s = p->scale;
        const float sn = turned ? std::sin(p->angle) * s : 0.0f;
        const float k = turned ? std::cos(p->angle) * s : s;
        // The matrix keeps (x, y) fixed: angle 0 and scale 2 at (10, 5) give e -10 and f -5, so
        // (11, 5) goes to (12, 5).
        gfx::Matrix a;
        a.a = k;
        a.c = -sn;
        a.e = x - k * x + sn * y;
        a.b = sn;
        a.d = k;
        a.f = y - sn * x - k * y;
        const gfx::Matrix& m = dev.TransTop();
        gfx::Matrix top = a;
        // Composed as top = m times a, so the caller's transform (a camera zoom) applies after the
        // turn.
        if (!m.identity) {
            top.a = m.a * a.a + m.c * a.b;
            top.c = m.a * a.c + m.c * a.d;
            top.e = m.a * a.e + m.c * a.f + m.e;
            top.b = m.b * a.a + m.d * a.b;
            top.d = m.b * a.c + m.d * a.d;
            top.f = m.b * a.e + m.d * a.f + m.f;
        }
        // Pushed and popped per particle, leaving the stack as the caller set it.
        dev.TransApply(top, true, true);
        Draw(*p, x, y);
        dev.TransPop();
    }
}

}  // namespace gb
