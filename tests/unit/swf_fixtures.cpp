/*
 * Builds small SWF movies in memory for the Flash player and page tests. Each function uses
 * MovieWriter to define its characters (bitmaps, shapes filled by a ShapeBuilder, sprites), place
 * them by depth, end frames with ShowFrame and return the bytes from Finish, compressed on
 * request. A character is defined before any Place refers to its id, and a ShapeBuilder is fully
 * drawn before it is handed to ShapeDefine.
 */
#include "swf_fixtures.h"

#include <vector>

#include "tools/common/swf_write.h"

namespace bftest {

using namespace gfx::swf;

std::string SwfFills(int shapeVersion, bool compress) {
    MovieWriter w(100, 100, 12);
    w.Background({0, 0, 64, 255});
    // Bitmaps: a 2 x 2 checker (red, green / blue, half-transparent white)
    // and an 8 x 8 JPEG of one orange colour.
    w.BitmapLossless(10, 2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu});
    std::vector<uint8_t> rgb(8 * 8 * 3);
    // Each RGB triple of the 8 x 8 image gets 240, 128, 16.
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 240, rgb[i + 1] = 128, rgb[i + 2] = 16;
    w.BitmapJpeg(11, 8, 8, rgb);

    ShapeBuilder s;
    // StyleSet takes a fill style as its second argument and a line style as its third; 0 means
    // none.
    s.StyleSet(0, s.Solid({255, 0, 0, 255}), 0);
    s.Rect(10, 10, 20, 20);
    const uint32_t lin = s.Linear({{0, {255, 0, 0, 255}}, {255, {0, 0, 255, 255}}},
                                  ShapeBuilder::GradientBox(0, 40, 100, 10));
    s.StyleSet(0, lin, 0);
    s.Rect(0, 40, 100, 10);
    const uint32_t rad = s.Radial({{0, {255, 255, 255, 255}}, {255, {0, 160, 0, 255}}},
                                  ShapeBuilder::GradientBox(55, 5, 30, 30));
    s.StyleSet(0, rad, 0);
    s.Circle(70, 20, 15);
    gfx::swf::Matrix checker;
    // Scale 8 turns each of the 2 x 2 texels into an 8 x 8 cell, so the bitmap covers exactly the
    // 16 x 16 rectangle whose corner is set by tx and ty.
    checker.a = checker.d = 8;
    checker.tx = 10;
    checker.ty = 60;
    s.StyleSet(0, s.BitmapFill(10, checker, false, false), 0);
    s.Rect(10, 60, 16, 16);
    gfx::swf::Matrix jpeg;
    // Unscaled, so the 8 x 8 JPEG fills the 8 x 8 rectangle at (50,60).
    jpeg.tx = 50;
    jpeg.ty = 60;
    s.StyleSet(0, s.BitmapFill(11, jpeg), 0);
    s.Rect(50, 60, 8, 8);
    // Line style only, with no fill, so the circle is drawn as a ring with an empty inside.
    s.StyleSet(0, 0, s.Line(2, {0, 0, 0, 255}));
    s.Circle(80, 80, 10);
    w.ShapeDefine(1, s, shapeVersion);
    w.Place(1, 1);
    w.ShowFrame();
    return w.Finish(compress);
}

std::string SwfSprites() {
    MovieWriter w(100, 100, 12);
    ShapeBuilder square;
    square.StyleSet(0, square.Solid({255, 255, 255, 255}), 0);
    square.Rect(0, 0, 20, 20);
    w.ShapeDefine(1, square);
    ShapeBuilder disc;
    disc.StyleSet(0, disc.Solid({255, 255, 255, 255}), 0);
    disc.Circle(10, 10, 10);
    w.ShapeDefine(2, disc);
    ShapeBuilder blue;
    blue.StyleSet(0, blue.Solid({0, 0, 255, 255}), 0);
    blue.Rect(60, 60, 30, 30);
    w.ShapeDefine(3, blue);

    // Sprite 5 has its own two-frame timeline: the square at depth 1, then the square removed and
    // the disc placed at the same depth.
    w.SpriteBegin(5);
    w.Place(1, 1);
    w.ShowFrame();
    w.Remove(1);
    w.Place(1, 2);
    w.ShowFrame();
    w.SpriteEnd();

    Placement at;
    at.hasMatrix = true;
    at.matrix = PlaceMatrix(10, 10);
    w.Label("start");
    // Place takes the depth first, then the character id.
    w.Place(1, 5, at);
    w.Place(2, 3);
    w.ShowFrame();
    // Copied from `at`, so hasMatrix stays set. Later frames change only the fields they need, and
    // the alpha multiplier set at frame 2 carries into frame 3.
    Placement tint = at;
    tint.matrix = PlaceMatrix(30, 10);
    tint.hasCx = true;
    // Indices 1 and 2 are the green and blue multipliers; zeroing them leaves red.
    tint.cx.mul[1] = tint.cx.mul[2] = 0;
    w.Move(1, tint);
    w.ShowFrame();
    tint.matrix = PlaceMatrix(50, 10);
    tint.cx.mul[3] = 0.5f;
    w.Move(1, tint);
    w.Remove(2);
    w.ShowFrame();
    tint.matrix = PlaceMatrix(70, 10);
    w.Move(1, tint);
    w.Label("end");
    w.ShowFrame();
    return w.Finish(false);
}

std::string SwfSteps(int frames, bool compress) {
    MovieWriter w(100, 100, 30);
    ShapeBuilder s;
    s.StyleSet(0, s.Solid({0, 200, 0, 255}), 0);
    s.Rect(0, 0, 10, 10);
    w.ShapeDefine(1, s);
    for (int f = 0; f < frames; ++f) {
        Placement p;
        p.hasMatrix = true;
        p.matrix = PlaceMatrix(5.0f * f, 45);
        // Frame 0 places the square; every later frame moves the object already at depth 1, to x =
        // 5 f.
        if (f == 0) {
            w.Place(1, 1, p);
        } else {
            w.Move(1, p);
        }
        w.ShowFrame();
    }
    return w.Finish(compress);
}

}  // namespace bftest
