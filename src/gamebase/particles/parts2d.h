// The free-standing particle system of screen-space effects (sparks,
// debris, floating score texts), without interpreter types. Particles move
// in pixels per tick, turn, grow and change colour along piecewise-linear
// curves over their age, show a sequence of frames or a text, and are drawn
// by Render with their rotation and scale pushed on the device's transform
// stack. Records come from pooled blocks and are reused; the script
// references a particle holds (its page and animation) are handed back
// through Dropped() for the owner to release once the walk is over, so no
// script code runs while the list is being changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gamebase/geometry/fuzzy_curve.h"
#include "gamebase/objects/obj_core.h"

namespace gb {

// A curve over a particle's age, checked when it is given: at least one
// point, in the order given.
struct P2Curve {
    std::vector<svc::CurvePoint> points;
};
using P2CurvePtr = std::shared_ptr<const P2Curve>;

// What moves an angle or a scale on each cycle: nothing, a change per tick,
// or a curve whose value at the particle's age replaces it.
struct P2Driver {
    enum Kind : uint8_t { kNone, kRate, kCurve };
    Kind kind = kNone;
    float rate = 0;
    P2CurvePtr curve;
};

enum class P2Kind : uint8_t { kSeq = 0, kText = 1 };

struct Part2D {
    Part2D* older = nullptr;
    Part2D* newer = nullptr;
    float x = 0, y = 0;    // screen position, pixels
    float vx = 0, vy = 0;  // pixels per tick
    float angle = 0;       // radians
    float scale = 1;
    P2Driver rot, scl;
    P2CurvePtr colorCurve;  // null: the colour stays
    uint32_t birth = 0;     // the system's tick count when added
    uint32_t color = 0xFFFFFFFFu;
    gfx::Page* page = nullptr;
    ScriptRef pageRef = nullptr, seqRef = nullptr;  // owned by the particle
    AnimRef anim;      // sequence: an animation's frames or one frame number
    std::string text;  // text: the characters, one byte each
    uint32_t frame = 0;      // sequence: index into the animation
    uint32_t countdown = 0;  // sequence: ticks left on the current frame
    uint32_t delay = 0;      // sequence: ticks per frame (lTime)
    uint32_t life = 0;       // text: ticks left
    uint8_t mode = 1;        // output mode
    P2Kind kind = P2Kind::kSeq;
    bool pinned = false;  // never recycled to make room
    bool looped = false;  // a sequence starts again after its last frame
    bool center = true;   // a text is centred on its position
};

// The values every new particle starts from.
struct P2Spawn {
    gfx::Page* page = nullptr;
    ScriptRef pageRef = nullptr;
    float x = 0, y = 0, vx = 0, vy = 0;
    float angle = 0;
    P2Driver rot;
    float scale = 1;
    P2Driver scl;
    uint32_t color = 0xFFFFFFFFu;
    P2CurvePtr colorCurve;
    uint32_t mode = 1;
    bool pinned = false, looped = false;
};

// The frames a sequence particle runs through: the animation's length, 1
// for a single frame number.
inline size_t P2FrameCount(const AnimRef& a) { return a.kind == AnimKind::kSeq ? a.frames->size() : 1; }

// A curve's value as a colour: rounded down and kept within the signed and
// unsigned 32-bit ranges (so -1 and 4294967295 both give 0xFFFFFFFF); NaN
// gives 0.
uint32_t P2ColorOf(float v);

class Parts2D {
public:
    static constexpr size_t kBlock = 20;  // records per pool block

    explicit Parts2D(uint32_t maxCount = 1000) : max_(maxCount) {}
    // The owner empties the system (FlushAll) and releases Dropped() first.
    ~Parts2D();
    Parts2D(const Parts2D&) = delete;
    Parts2D& operator=(const Parts2D&) = delete;

    // The availability check: true when `mode` is drawn with `color` on
    // the current display device.
    static bool ModeAvailable(uint32_t mode, uint32_t color);

    // Add a particle at the newest end, born at the current tick count.
    // Nothing is added when the mode is not available with the colour, or
    // when the system is full and every particle is pinned (otherwise the
    // oldest unpinned one makes room). The spawn's references are taken
    // over either way: kept by the particle, or handed to Dropped().
    // A sequence starts at frame 0 shown for `delay` ticks.
    bool AddSeq(const P2Spawn& s, const AnimRef& anim, ScriptRef seqRef, uint32_t delay);
    bool AddText(const P2Spawn& s, std::string_view text, uint16_t life, bool center);

    // Advances every particle by k ticks, oldest first: motion, angle,
    // scale and colour, then the text's life or the sequence's frame;
    // particles that end go back to the pool.
    void Cycle(uint32_t k);
    // Draws every particle, oldest first, at its position plus (dx, dy),
    // on the display device.
    void Render(int32_t dx, int32_t dy) const;
    // Moves every particle by (dx, dy) and adds (dvx, dvy) to its velocity.
    void FixGeom(float dx, float dy, float dvx, float dvy);
    // Releases every particle and sets the tick count to 0.
    void FlushAll();

    uint32_t Count() const { return count_; }
    uint32_t MaxCount() const { return max_; }
    // A new maximum, used by the next addition.
    void MaxSet(uint32_t maxCount) { max_ = maxCount; }
    uint32_t Ticks() const { return ticks_; }
    const Part2D* Oldest() const { return oldest_; }
    size_t PoolBlocks() const { return blocks_.size(); }
    // References released by removals since the owner last emptied it.
    std::vector<ScriptRef>& Dropped() { return dropped_; }

private:
    // A free record (a new pool block when none is left), or null when
    // the system is full of pinned particles.
    Part2D* Make();
    void Append(Part2D* p);
    // Unlinks a particle, hands its references on and returns it to the pool.
    void Remove(Part2D* p);
    void Drop(ScriptRef r) {
        if (r) dropped_.push_back(r);
    }

    std::vector<std::unique_ptr<Part2D[]>> blocks_;
    Part2D* free_ = nullptr;  // threaded through `newer`
    Part2D* oldest_ = nullptr;
    Part2D* newest_ = nullptr;
    uint32_t count_ = 0;
    uint32_t max_;
    uint32_t ticks_ = 0;
    std::vector<ScriptRef> dropped_;
};

}  // namespace gb
