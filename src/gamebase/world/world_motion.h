// World motion without the interpreter: moves that carry an object from
// cell to cell on its two channels, and the per-frame world cycle that
// glides shifts back to 0, steps springs, animations and countdowns, and
// reports the world events through a sink (as the free-object cycle does).
#pragma once

#include <cmath>

#include "gamebase/world/world_core.h"
#include "gamebase/particles/world_parts.h"

namespace gb {

// Moves an object to cell (x, y), which must lie in the grid: it leaves its
// cell (with the lock rule) and is linked at the front of the new one
// whatever its mask or state; the next cycle or pump corrects that. The old
// cell is left and locked even when it is the new one.
void MoveToCell(World& w, WorldObj& o, uint32_t x, uint32_t y, uint32_t now);

// Starts or continues a move on a channel (secondary when `secondary`):
// direction d (0..3; anything else keeps the channel's direction), speed v
// in cells per time unit. A resting object enters the neighbour cell at
// once with its shift pointing back; one still gliding toward its cell
// only changes speed. At the border the cell stays and the shift changes.
void ObjMoveDir(World& w, WorldObj& o, float v, uint32_t d, bool secondary, uint32_t now);

// Adds to the shifts and moves the object into the cell the shifts now
// round to (clamped to the grid), keeping the remainder as shift. False,
// with the addition kept, when both shifts round to 0.
bool ObjMoveShift(World& w, WorldObj& o, float dx, float dy, uint32_t now);

// Moves the object to the cell nearest its drawn position (clamped to the
// grid); `reset` zeroes the shifts, else the whole cells leave them.
void ObjMoveToNear(World& w, WorldObj& o, bool reset, uint32_t now);

// True when the object stands on its cell: both shifts (any direction
// above 3), the vertical shift (directions 1, 3) or the horizontal one
// below 0.05.
bool ObjIsOnCell(const WorldObj& o, uint32_t dir);

constexpr float kWorldSpringRestPos = 0.5f;
constexpr float kWorldSpringRestVel = 0.005f;

// The sink of the world cycle receives:
//   Hold(o) / Drop(o) around each object, so it outlives its handlers;
//   Fire(o, slot): a handler call with the object (True removes it);
//   FireCycle(o, t): WEvOnCycle with the object and the time step;
//   FireOnce(o, slot): the countdown's one-shot call;
//   Announce(o): the arrival notice to the other objects of its cell.

// Ends a glide: the channels stop (a handler of the announcement may start
// a new secondary move), and WEvOnCell fires when the object rests.
template <class Sink>
void WorldArrive(WorldObj& o, bool announce, Sink& sink) {
    o.flags &= ~kWMove2;
    if (announce) sink.Announce(o);
    if (!(o.flags & kWMove2)) o.flags &= ~kWMove1;
    if (!(o.flags & (kWMove1 | kWMove2 | kWKilled)) && o.ev[kWEvOnCell].handler) sink.Fire(o, kWEvOnCell);
}

// One object's glide over time t on its active channel.
template <class Sink>
void WorldGlide(World& w, WorldObj& o, float t, bool quiet, Sink& sink) {
    const int ch = (o.flags & kWMove2) ? 1 : 0;
    const uint32_t d = o.moveDir[ch];
    const float v = o.moveSpeed[ch];
    if (d > kDirBottom) {
        // A move without a direction has nowhere to go: it ends at once.
        WorldArrive(o, !quiet, sink);
        return;
    }
    if (w.parts.count) {
        if (Cell* c = w.CellOf(o)) PartsAirPush(w, *c, d, v);
    }
    float& h = (d & kDirMaskVert) ? o.shY : o.shX;
    const float before = h;
    const bool pos = d & kDirMaskPos;
    h = pos ? h + v * t : h - v * t;
    if (pos ? h >= 0 : h <= 0) {
        h = 0;
        WorldArrive(o, !quiet, sink);
    } else if (o.ev[kWEvOnCell05].handler && RoundNearFast(before) != RoundNearFast(h)) {
        sink.Fire(o, kWEvOnCell05);
    }
    if (o.world != &w) return;
    EvSlot& dist = o.ev[kWEvOnDistHOutRaw];
    if (!quiet && dist.handler && !(o.flags & kWKilled)) {
        dist.data -= v * t;
        if (dist.data < 0) sink.Fire(o, kWEvOnDistHOutRaw);
    }
}

// The world's animation step: the position itself is compared with the
// frame count, and a backward wrap lands on len - 1 - rest.
inline bool WorldAnimStep(WorldObj& o, float t) {
    const float len = o.animLen ? static_cast<float>(o.animLen) : 1.0f;
    o.fAInd += o.fASpeed * t;
    if (o.fASpeed >= 0 && o.fAInd >= len) {
        o.fAInd = std::fmod(o.fAInd, len);
        return true;
    }
    if (o.fASpeed < 0 && o.fAInd < 0) {
        o.fAInd = (len - 1) - std::fmod(-o.fAInd, len);
        return true;
    }
    return false;
}

template <class Sink>
void WorldObjCycle(World& w, WorldObj& o, float dt, float dt2, bool quiet, uint32_t now, Sink& sink) {
    const float t = (o.flags & kWSCycle) ? dt2 : dt;
    if ((o.flags & kWSpring) &&
        !SpringAdvance(o.spring, t, w.p.shX, kWorldSpringRestPos, kWorldSpringRestVel)) {
        o.flags &= ~kWSpring;
    }
    if (!quiet && o.ev[kWEvOnCycle].handler) {
        sink.FireCycle(o, t);
        if (o.world != &w) return;
    }
    if (o.flags & kWFrozen) return;
    if (o.flags & (kWMove1 | kWMove2)) {
        WorldGlide(w, o, t, quiet, sink);
        if (o.world != &w) return;
    }
    if (o.fASpeed != 0 && !quiet && WorldAnimStep(o, t) && o.ev[kWEvOnAnimEnd].handler) {
        sink.Fire(o, kWEvOnAnimEnd);
        if (o.world != &w) return;
    }
    EvSlot& count = o.ev[kWEvOnTimeEnd];
    if (!quiet && count.handler) {
        count.data -= t;
        if (count.data <= 0) {
            sink.FireOnce(o, kWEvOnTimeEnd);
            if (o.world != &w) return;
        }
    }
    w.Pump(o, now);
}

// One frame of the world: objects from the front, the next one taken
// before the current one runs, so handlers may add and remove objects.
template <class Sink>
void WorldCycle(World& w, float dt, float dt2, bool quiet, uint32_t now, Sink& sink) {
    ListWalk walk(w.objs);
    while (ListNode* n = walk.Next()) {
        WorldObj& o = *WObjOf(n);
        sink.Hold(o);
        WorldObjCycle(w, o, dt, dt2, quiet, now, sink);
        sink.Drop(o);
    }
}

}  // namespace gb
