// The quarter turn of a whole world: started with a centre cell and an
// angular speed, advanced per frame, completed by turning the grid (with
// its objects and particles) a quarter turn. While it runs, drawing turns
// the picture about the centre and blends the cell sizes; WorldRotViewGet
// gives drawing code everything it needs.
#pragma once

#include <cmath>

#include "gamebase/world/world_grid.h"
#include "gamebase/world/world_motion.h"

namespace gb {

// Quarter turns per radian: the rate is the angular speed divided by pi/2
// (in single precision).
constexpr float kWorldRotQuarter = 1.5707964f;

// Starts a turn about cell (cx, cy) at `angularSpeed` radians per time
// unit; its sign gives the direction.
inline void WorldRotStart(World& w, float cx, float cy, float angularSpeed) {
    w.rot.progress = 0;
    w.rot.rate = angularSpeed / kWorldRotQuarter;
    w.rot.cx = cx;
    w.rot.cy = cy;
    w.state |= kWorldRotating;
}

inline bool WorldRotRunning(const World& w) { return (w.state & kWorldRotating) != 0; }

// True when the turned grid (width and height swapped) fits the cell cap:
// a 2047 x 2048 grid fits, but turned its stride doubles to 8 M cells.
inline bool WorldRotFitCheck(const World& w) {
    uint32_t nw = 0, nh = 0;
    return GridOpSize(GridOp::kTurnCw, w.p.sizeX, w.p.sizeY, &nw, &nh);
}

// How drawing sees a world: its cell sizes in pixels (blended from fShX to
// fShY and back as the turn goes on) and the turn about the centre.
struct WorldRotView {
    bool running = false;
    float progress = 0;  // -1 .. 1 while running
    float sx = 1, sy = 1;  // cell width and height in pixels
    float cx = 0, cy = 0;  // centre cell
    double cosA = 1, sinA = 0;  // of the angle progress * pi / 2
    float shX = 1, shY = 1;     // the world's own cell size

    // Maps a point given in pixels from the grid origin (as if the world
    // did not turn) to where the turn shows it: turned by the angle about
    // the centre at the unturned cell size, then moved to the centre at the
    // blended cell size. The identity when no turn runs.
    FPair Map(float u, float v) const {
        if (!running) return {u, v};
        const double du = double(u) - double(cx) * shX, dv = double(v) - double(cy) * shY;
        return {static_cast<float>(du * cosA - dv * sinA + double(cx) * sx),
                static_cast<float>(du * sinA + dv * cosA + double(cy) * sy)};
    }
};

inline WorldRotView WorldRotViewGet(const World& w) {
    WorldRotView v;
    v.shX = v.sx = w.p.shX;
    v.shY = v.sy = w.p.shY;
    if (!WorldRotRunning(w)) return v;
    const float a = std::fabs(w.rot.progress);
    v.running = true;
    v.progress = w.rot.progress;
    v.sx = w.p.shX + (w.p.shY - w.p.shX) * a;
    v.sy = w.p.shY + (w.p.shX - w.p.shY) * a;
    v.cx = w.rot.cx;
    v.cy = w.rot.cy;
    const double angle = double(w.rot.progress) * 1.5707963267948966;
    v.cosA = std::cos(angle);
    v.sinA = std::sin(angle);
    return v;
}

// The shift along the axis of the object's active channel (secondary when
// it moves, else primary), or null when that channel has no direction.
inline float* ActiveShift(WorldObj& o) {
    const uint32_t d = o.moveDir[(o.flags & kWMove2) ? 1 : 0];
    if (d > kDirBottom) return nullptr;
    return (d & kDirMaskVert) ? &o.shY : &o.shX;
}

// What one step of the turn did.
// kRefused: the step would complete the turn but the turned grid does not
// fit the cell cap; nothing changed (the progress is not advanced either).
enum class RotStep { kTurning, kDoneCw, kDoneCcw, kRefused };

// Advances the turn by dt. While it is short of a quarter turn, gliding
// objects close their shifts in step with it. When the progress passes
// +-1 the running bit clears, every gliding object arrives in its cell
// (shift 0, announced, WEvOnCell through the sink as in the world cycle),
// and the grid turns: clockwise for a positive progress, counter-clockwise
// for a negative one. The progress is not reset, so another step turns
// again at once; the caller then calls the completion callback. A turn
// whose grid would not fit is refused before anything changes.
template <class Sink>
RotStep WorldRotCycle(World& w, float dt, uint32_t now, Sink& sink) {
    const float s = w.rot.rate * dt;
    const float p = w.rot.progress;
    const float q = p + s;
    if (std::trunc(q) != 0 && !WorldRotFitCheck(w)) return RotStep::kRefused;
    w.rot.progress = q;
    if (std::trunc(q) == 0) {
        const float r = 1 - std::fabs(p);
        const float k = r > 0 ? (r - std::fabs(s)) / r : 0;
        for (ListNode* n = w.objs.first; n; n = n->next) {
            WorldObj& o = *WObjOf(n);
            if (!(o.flags & (kWMove1 | kWMove2))) continue;
            if (float* h = ActiveShift(o)) *h *= k;
        }
        return RotStep::kTurning;
    }
    w.state &= ~kWorldRotating;
    ListWalk walk(w.objs);
    while (ListNode* n = walk.Next()) {
        WorldObj& o = *WObjOf(n);
        if (!(o.flags & (kWMove1 | kWMove2))) continue;
        sink.Hold(o);
        if (float* h = ActiveShift(o)) *h = 0;
        WorldArrive(o, true, sink);
        sink.Drop(o);
    }
    const bool ccw = q < 0;
    GridRebuild(w, ccw ? GridOp::kTurnCcw : GridOp::kTurnCw, 0, now);  // fits: checked above
    return ccw ? RotStep::kDoneCcw : RotStep::kDoneCw;
}

}  // namespace gb
