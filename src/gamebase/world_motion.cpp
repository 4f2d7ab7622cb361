// Moves of world objects between cells.
#include "gamebase/world_motion.h"

#include <cmath>

namespace gb {

// The object is unlinked before its cell coordinates change, so Unlink works on the old cell; Link
// then files it under the new one. Shifts are left untouched.
void MoveToCell(World& w, WorldObj& o, uint32_t x, uint32_t y, uint32_t now) {
    w.Unlink(o, now);
    o.cellX = x;
    o.cellY = y;
    w.Link(o);
}

// An out-of-range d keeps the channel's previous direction. The cell changes once the shift
// reaches past the cell: with a positive direction and h = 0.3, a = 1, so the object moves one
// cell (clamped to the grid) and h becomes -0.7; h = -0.5 gives a = 0 and no move.
void ObjMoveDir(World& w, WorldObj& o, float v, uint32_t d, bool secondary, uint32_t now) {
    const int ch = secondary ? 1 : 0;
    o.moveSpeed[ch] = v;
    o.flags |= secondary ? kWMove2 : kWMove1;
    if (d <= kDirBottom) o.moveDir[ch] = static_cast<uint16_t>(d);
    d = o.moveDir[ch];
    if (d > kDirBottom) return;  // no direction yet: the cycle ends the move
    const bool vert = d & kDirMaskVert;
    (vert ? o.shX : o.shY) = 0;
    float& h = vert ? o.shY : o.shX;
    const float a = (d & kDirMaskPos) ? std::floor(h + 1.0f) : std::ceil(h - 1.0f);
    if (a == 0) return;
    const uint32_t size = vert ? w.p.sizeY : w.p.sizeX;
    const int64_t at = int64_t(vert ? o.cellY : o.cellX) + int64_t(a);
    const int64_t last = size ? int64_t(size) - 1 : 0;
    const uint32_t target = static_cast<uint32_t>(at < 0 ? 0 : at > last ? last : at);
    h -= a;
    if (vert) MoveToCell(w, o, o.cellX, target, now);
    else MoveToCell(w, o, target, o.cellY, now);
}

// An object counts as on its cell within 0.05 of a shift; a direction beyond kDirBottom checks
// both axes.
bool ObjIsOnCell(const WorldObj& o, uint32_t dir) {
    const bool x = std::fabs(o.shX) < 0.05f, y = std::fabs(o.shY) < 0.05f;
    if (dir > kDirBottom) return x && y;
    return (dir & kDirMaskVert) ? y : x;
}

}  // namespace gb
