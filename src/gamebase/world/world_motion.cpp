// Moves of world objects between cells.
#include "gamebase/world/world_motion.h"

#include <cmath>

namespace gb {

// The coordinates change between Unlink and Link, so Unlink applies the lock rule to the old cell
// and Link files the object under the new one.
void MoveToCell(World& w, WorldObj& o, uint32_t x, uint32_t y, uint32_t now) {
    w.Unlink(o, now);
    o.cellX = x;
    o.cellY = y;
    w.Link(o);
}

void ObjMoveDir(World& w, WorldObj& o, float v, uint32_t d, bool secondary, uint32_t now) {
    // Channel 0 is the primary move and channel 1 the secondary; the move flag is set even when no
    // direction is known yet.
    const int ch = secondary ? 1 : 0;
    o.moveSpeed[ch] = v;
    o.flags |= secondary ? kWMove2 : kWMove1;
    if (d <= kDirBottom) o.moveDir[ch] = static_cast<uint16_t>(d);
    d = o.moveDir[ch];
    if (d > kDirBottom) return;  // no direction yet: the cycle ends the move
    const bool vert = d & kDirMaskVert;
    (vert ? o.shX : o.shY) = 0;
    float& h = vert ? o.shY : o.shX;
    // a counts whole cells to enter. Moving positive from h = 0 gives floor(1) = 1; from h = -0.4
    // it gives floor(0.6) = 0, so the object is still gliding and only its speed changes. Moving
    // negative from h = 0 gives ceil(-1) = -1.
    const float a = (d & kDirMaskPos) ? std::floor(h + 1.0f) : std::ceil(h - 1.0f);
    if (a == 0) return;
    const uint32_t size = vert ? w.p.sizeY : w.p.sizeX;
    const int64_t at = int64_t(vert ? o.cellY : o.cellX) + int64_t(a);
    const int64_t last = size ? int64_t(size) - 1 : 0;
    const uint32_t target = static_cast<uint32_t>(at < 0 ? 0 : at > last ? last : at);
    // Example: with a = 1 and h = 0, h becomes -1, a shift pointing back at the old cell that
    // WorldGlide counts down. At the border the target is clamped to the same cell, but the shift
    // still changes.
    h -= a;
    if (vert) MoveToCell(w, o, o.cellX, target, now);
    else MoveToCell(w, o, target, o.cellY, now);
}

namespace {

// cell + step, clamped to 0 .. size - 1.
uint32_t Clamp(uint32_t cell, float step, uint32_t size) {
    // The sum is done in double so that a negative step cannot wrap the unsigned cell index.
    const double at = double(cell) + double(step);
    const double last = size ? double(size) - 1 : 0;
    return static_cast<uint32_t>(at < 0 ? 0 : at > last ? last : at);
}

}  // namespace

bool ObjMoveShift(World& w, WorldObj& o, float dx, float dy, uint32_t now) {
    o.shX += dx;
    o.shY += dy;
    // The whole cells that RoundNear takes out of the shifts become the cell step, and the
    // remainder stays in the shifts.
    const float bx = RoundNear(o.shX), by = RoundNear(o.shY);
    if (bx == 0 && by == 0) return false;
    o.shX -= bx;
    o.shY -= by;
    const uint32_t x = Clamp(o.cellX, bx, w.p.sizeX), y = Clamp(o.cellY, by, w.p.sizeY);
    if (x != o.cellX || y != o.cellY) MoveToCell(w, o, x, y, now);
    return true;
}

void ObjMoveToNear(World& w, WorldObj& o, bool reset, uint32_t now) {
    const float bx = RoundNear(o.shX), by = RoundNear(o.shY);
    if (reset) {
        o.shX = o.shY = 0;
    } else {
        o.shX -= bx;
        o.shY -= by;
    }
    MoveToCell(w, o, Clamp(o.cellX, bx, w.p.sizeX), Clamp(o.cellY, by, w.p.sizeY), now);
}

bool ObjIsOnCell(const WorldObj& o, uint32_t dir) {
    const bool x = std::fabs(o.shX) < 0.05f, y = std::fabs(o.shY) < 0.05f;
    if (dir > kDirBottom) return x && y;
    // The vertical bit selects the y shift for directions 1 and 3, and the x shift for 0 and 2.
    return (dir & kDirMaskVert) ? y : x;
}

}  // namespace gb
