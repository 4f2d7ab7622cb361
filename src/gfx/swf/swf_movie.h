// A Flash movie as the engine's own player keeps it: the header, the
// dictionary of characters (shapes, bitmaps, sprites) and the timeline of
// display-list commands. Everything is plain data; reading fills it from an
// .swf file (swf_read.cpp), the display list replays it (swf_display.cpp)
// and the renderer draws it (swf_render.cpp). Coordinates stay in twips
// (1/20 pixel) as the file stores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gfx::swf {

constexpr int32_t kTwips = 20;

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// x' = a x + c y + tx, y' = b x + d y + ty (the file's ScaleX, RotateSkew0,
// RotateSkew1, ScaleY, TranslateX, TranslateY).
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    // This matrix applied after `inner`.
    Matrix Times(const Matrix& inner) const;
    bool operator==(const Matrix&) const = default;
};

// Colour transform: channel' = channel * mul + add, clamped to 0..255;
// channels red, green, blue, alpha.
struct CxForm {
    float mul[4] = {1, 1, 1, 1};
    float add[4] = {0, 0, 0, 0};
    // This transform applied after `inner`.
    CxForm Times(const CxForm& inner) const;
    Rgba Apply(Rgba c) const;
    bool Identity() const;
    bool operator==(const CxForm&) const = default;
};

struct Rect {
    int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0;
};

enum class FillKind : uint8_t { kSolid, kLinear, kRadial, kFocal, kBitmap };

struct GradStop {
    uint8_t ratio = 0;
    Rgba color;
};

struct FillStyle {
    FillKind kind = FillKind::kSolid;
    Rgba color;
    Matrix matrix;                // gradient square or bitmap pixels into shape space
    std::vector<GradStop> stops;  // gradients
    uint8_t spread = 0;           // 0 pad, 1 reflect, 2 repeat
    float focal = 0;              // focal gradients: -1..1 along the x axis
    uint16_t bitmapId = 0;
    bool repeat = true;           // bitmap fills: tiled (else clamped)
    bool smooth = true;           // bitmap fills: filtered (else nearest)
};

struct LineStyle {
    int32_t width = 20;  // twips
    Rgba color;
    bool hasFill = false;  // stroked with `fill` instead of `color`
    FillStyle fill;
    uint8_t startCap = 0;  // 0 round, 1 none, 2 square
    uint8_t join = 0;      // 0 round, 1 bevel, 2 miter
    float miterLimit = 3;
};

// One edge in twips; straight edges keep the control point at their middle.
struct Segment {
    int32_t x0, y0, cx, cy, x1, y1;
    bool curve;
};

// The edges of one style, chained so that each contour's edges follow one
// another; a segment that does not start where the previous ended begins a
// new contour.
struct StylePath {
    uint32_t style;  // index into the shape's fills or lines
    std::vector<Segment> segs;
};

// A shape's style sets are drawn in order, fills before lines in each.
struct ShapeLayer {
    std::vector<StylePath> fills;
    std::vector<StylePath> lines;
};

struct Shape {
    Rect bounds;
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    std::vector<ShapeLayer> layers;
};

// Decoded pixels, premultiplied, native 0xAARRGGBB words (cairo's ARGB32).
struct Bitmap {
    uint32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// One display-list change.
struct Command {
    enum Kind : uint8_t { kPlace, kRemove } kind = kPlace;
    uint16_t depth = 0;
    bool move = false;  // changes the object at the depth (else places anew)
    bool hasChar = false, hasMatrix = false, hasCx = false, hasClip = false, hasVisible = false;
    bool visible = true;
    uint16_t charId = 0;
    uint16_t clipDepth = 0;
    Matrix matrix;
    CxForm cx;
};

// Commands grouped by frame: frame f runs commands[frameEnd[f-1] .. frameEnd[f]).
// Frames past frameEnd's size have no commands.
struct Timeline {
    uint32_t frameCount = 1;
    std::vector<Command> commands;
    std::vector<uint32_t> frameEnd;
    std::map<std::string, uint32_t> labels;
};

struct Sprite {
    Timeline timeline;
};

struct Character {
    enum Kind : uint8_t { kShape, kBitmap, kSprite } kind = kShape;
    std::unique_ptr<Shape> shape;
    std::unique_ptr<Bitmap> bitmap;
    std::unique_ptr<Sprite> sprite;
};

struct Movie {
    uint8_t version = 0;
    Rect frame;             // twips
    float frameRate = 0;    // frames per second
    Rgba background{255, 255, 255, 255};
    Timeline timeline;
    std::map<uint16_t, Character> dictionary;

    uint32_t WidthPx() const { return uint32_t((int64_t(frame.xMax) - frame.xMin) / kTwips); }
    uint32_t HeightPx() const { return uint32_t((int64_t(frame.yMax) - frame.yMin) / kTwips); }
    const Character* Find(uint16_t id) const;
};

// What reading refused, for the tools and the tests; scripts only learn
// that the movie could not be started.
struct ReadError {
    std::string what;
};

// Limits that keep a hostile file from taking the process's memory.
constexpr size_t kMaxMovieBytes = 64u << 20;       // inflated movie
constexpr uint64_t kMaxBitmapPixels = 32u << 20;   // all bitmaps together
constexpr uint32_t kMaxSpriteNesting = 32;

// The work one frame may ask of the player, whatever the timelines do:
// objects drawn (sprite instances and everything inside them counted each
// time they are shown) and bitmap pixels painted or colour-transformed
// (each bitmap instance, and each bitmap fill of each shape instance,
// counts its whole bitmap). A movie whose timelines can exceed either at any
// frame is refused when it is read; the renderer holds every frame to them
// as well.
constexpr uint64_t kMaxFrameObjects = 65536;
constexpr uint64_t kMaxFrameBitmapPixels = 2 * kMaxBitmapPixels;
// Colour-transformed copies of bitmaps kept between frames, in pixels.
constexpr uint64_t kMaxTintCachePixels = 16u << 20;

// What drawing the movie can cost at its worst frame.
struct FrameWork {
    uint64_t objects = 0;
    uint64_t bitmapPixels = 0;
};

// Checks the sprites and the work of the worst frame: false with a reason
// when a sprite contains itself (directly or through other sprites) or a
// frame can exceed the limits above. `work` (when given) gets the worst
// frame's work. Linear in the number of display-list commands.
bool MovieWorkCheck(const Movie& m, ReadError* err, FrameWork* work = nullptr);

// Reads a whole .swf file ("FWS" plain or "CWS" zlib). Every length and
// offset is checked against the data; false with a reason when the movie is
// damaged, uses a compression the player lacks, or exceeds the limits.
bool MovieRead(const uint8_t* data, size_t size, Movie& out, ReadError* err);

}  // namespace gfx::swf
