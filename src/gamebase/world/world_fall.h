// The fall and slide check of the tile world: whether an object may drop
// into the cell below it (in the world's gravity direction) or roll off a
// round object to one side, with the events that tell the script so.
#pragma once

#include "gamebase/world/world_core.h"

namespace gb {

// The neighbourhood tests of the check, for an object's blocking mask.
struct FallSlideCells {
    World& w;
    uint32_t blockMask;
    uint32_t now;

    bool Blocked(Cell& c) const;
    bool Locked(Cell& c, uint32_t d) const { return CellDirLocked(c, d); }
    bool Free(const Cell& c) const { return TimeAfter(now, c.lockTime); }
    bool Round(Cell& c) const;  // every object in it meets the round mask (an empty cell passes)
    Cell* Next(const WorldObj& o, uint32_t d) const;
};

// The outcome of the check before any event fires.
struct FallSlideResult {
    bool result = false;
    bool fall = false;                     // fire WEvOnFall
    uint32_t slide1 = kDirLast, slide2 = kDirLast;  // WEvOnSlide's sides when either is not 4
};

// Decides the check for object o at time now (no handlers run here).
FallSlideResult FallSlideDecide(World& w, const WorldObj& o, uint32_t now);

// Runs the check: the sink's Fire(o, kWEvOnFall) and
// FireSlide(o, side1, side2) receive the events.
template <class Sink>
bool FallSlideRun(World& w, WorldObj& o, uint32_t now, Sink& sink) {
    const FallSlideResult r = FallSlideDecide(w, o, now);
    if (r.fall) sink.Fire(o, kWEvOnFall);
    if (r.slide1 != kDirLast || r.slide2 != kDirLast) sink.FireSlide(o, r.slide1, r.slide2);
    return r.result;
}

}  // namespace gb
