// World particles without the interpreter: sparks, debris and floating
// texts that stand in the cells of a world, move in cell units with polar
// motion and the world's gravity, bounce off objects of the cells they
// enter, are pushed by objects gliding through their cell and are drawn
// with the cell's entry of the render list.
#pragma once

#include <cstdint>
#include <string>

#include "gamebase/world/world_core.h"

namespace gb {

// What a new particle is made of. `pageRef` and `dataRef` are references
// the particle takes over (the caller has already counted them).
struct PartSpec {
    uint8_t kind = kPartSeq;
    ScriptRef pageRef = nullptr, dataRef = nullptr;
    gfx::Page* page = nullptr;
    AnimRef anim;       // sequence
    float speed = 0;    // sequence: frames per time unit
    std::string text;   // text, as 8-bit characters
    uint16_t life = 0, flashMask = 0;
    float x = 0, y = 0, vx = 0, vy = 0;
    float r = 0, d = 0, sr = 0, sd = 0;
    bool air = true, pin = false, collide = true;
    float gravity = 0;
    uint32_t mode = 1;
};

// Adds a particle: a recycled one when the count exceeds the world's soft
// limit and some particle is not pinned, else a record from the pool. It
// stands in the cell nearest its position (clamped to the grid). A world
// without cells takes nothing: the references go to the dropped list and
// the result is null.
WorldPart* PartAdd(World& w, PartSpec&& spec);

// One step of every particle over time t, newest first: life, polar
// motion, velocity, gravity along ulDirBottom, cell changes with bounces.
void PartsCycle(World& w, float t);

// Releases every particle.
void PartsFlushAll(World& w);

// Releases the particles of one cell (a deleted row or column).
void PartsCellDestroy(World& w, Cell& c);

// Moves a cell's particles into another cell (grid rotations and edits
// that rebuild the grid): they join the back of `to`'s list in their order
// and their cell coordinates become (x, y).
void PartsCellMove(Cell& from, Cell& to, uint32_t x, uint32_t y);

// The air push of an object gliding through cell c in direction d at speed
// v: every particle of the cell with the air flag gets fPartsAirMult × v
// added to its velocity along the move axis, with the sign of the move.
void PartsAirPush(World& w, Cell& c, uint32_t d, float v);

// Draws the particles of a cell, in the cell's list order, at the cell's
// screen point (x, y).
void PartsCellDraw(const World& w, const Cell& c, int32_t x, int32_t y);

// Whether a text particle shows in this frame (the blink rule).
inline bool PartTextShows(const WorldPart& p) {
    return p.flashMask < p.life || (p.life & p.flashMask) != 0;
}

}  // namespace gb
