// Shapes cut into quads for the quad batch: wide lines and polylines,
// filled and outlined ellipses, arcs and pie slices, polygons filled by the
// even-odd or the non-zero rule. Plain geometry in drawing coordinates
// (before the transform); the caller transforms the corners and queues
// them like a filled rectangle, so a shape costs no state change of its
// own and thousands of them share the frame's batch.
//
// Every piece is four corners in order around it, convex, so that both
// renderers draw the same two triangles 0-1-2 and 2-3-0; a triangle
// repeats its last corner. Neighbouring pieces share their common edge's
// corners exactly, so the coverage rule draws every pixel of a shape once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx {

struct ShapePoint {
    float x, y;
};

using ShapeQuads = std::vector<ShapePoint>;  // four points per piece

enum class FillRule : uint8_t { kEvenOdd = 0, kNonZero = 1 };

// Segments of a full turn of an ellipse whose larger radius is `radius`
// screen pixels: enough that the chords stay within half a pixel of the
// curve, a multiple of four, 8 to 1024.
uint32_t ShapeSegments(double radius);

// A line of the given width with square-cut (butt) ends.
void ShapeLine(ShapeQuads& out, float x0, float y0, float x1, float y1, float width);

// Lines through the points, joined by mitres (bevels where a mitre would
// reach more than four half-widths out); `closed` joins the last point to
// the first. Repeated points are skipped.
void ShapePolyLine(ShapeQuads& out, const ShapePoint* p, size_t n, float width, bool closed);

// The filled ellipse, as horizontal strips between the left and right
// halves of its outline.
void ShapeEllipseFill(ShapeQuads& out, float cx, float cy, float rx, float ry, uint32_t segments);

// The band of the given width centred on the ellipse's outline from angle
// a0 to a1 (radians, clockwise on screen from the x axis; a sweep of a
// full turn or more is the closed outline).
void ShapeEllipseRing(ShapeQuads& out, float cx, float cy, float rx, float ry, float width, double a0, double a1,
                      uint32_t segments);

// The pie slice of the ellipse from angle a0 to a1.
void ShapePieFill(ShapeQuads& out, float cx, float cy, float rx, float ry, double a0, double a1,
                  uint32_t segments);

// The polygon (closed, any shape, edges may cross) filled by the rule, as
// trapezoids between the heights of its corners and crossings.
void ShapePolyFill(ShapeQuads& out, const ShapePoint* p, size_t n, FillRule rule);

// One edge of a shape's outline, walked in the direction the edges of a
// piece of positive area (sum of x0 * y1 - x1 * y0) run: the shape lies
// on the side of (b.y - a.y, a.x - b.x) opposite to the outside.
struct ShapeEdge {
    ShapePoint a, b;
};

// The outline of the pieces: the edges no other piece continues across.
// Edges that two pieces share corner for corner drop out, and so do the
// parts of horizontal edges that a piece on the other side covers (the
// strips of a filled polygon meet at T-junctions). Edges are in order of
// the pieces.
void ShapeOutline(std::vector<ShapeEdge>& out, const ShapeQuads& pieces);

}  // namespace gfx
