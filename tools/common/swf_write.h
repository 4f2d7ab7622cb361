// Writing small .swf movies: shapes with every fill kind, bitmaps, sprites,
// display-list tags and frames. Used by the swftool content tool, the tests,
// the fuzzer's seeds and the benchmarks, so that nothing depends on movies
// made elsewhere. Coordinates are given in pixels and stored in twips.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/swf/swf_movie.h"

namespace gfx::swf {

// One shape: its styles and its outline, drawn with a pen.
class ShapeBuilder {
public:
    // Styles; each returns its 1-based index for the pen.
    uint32_t Solid(Rgba c);
    uint32_t Linear(const std::vector<GradStop>& stops, const Matrix& gradientToShape);
    uint32_t Radial(const std::vector<GradStop>& stops, const Matrix& gradientToShape, float focal = 0);
    // `bitmapToShape` maps bitmap pixels to shape pixels.
    uint32_t BitmapFill(uint16_t bitmapId, const Matrix& bitmapToShape, bool repeat = true, bool smooth = true);
    uint32_t Line(float widthPx, Rgba c);

    // Pen: styles apply to the edges that follow (0 = none).
    void StyleSet(uint32_t fill0, uint32_t fill1, uint32_t line);
    void MoveTo(float x, float y);
    void LineTo(float x, float y);
    void CurveTo(float cx, float cy, float x, float y);

    // Closed outlines with the current styles.
    void Rect(float x, float y, float w, float h);
    void Circle(float cx, float cy, float r);

    // A gradient matrix (in twips, as Linear and Radial take it) that spans
    // the box (x, y, w, h) in pixels: linear gradients run from its left to
    // its right edge, radial ones from its centre out to its edges.
    static Matrix GradientBox(float x, float y, float w, float h);

private:
    friend class MovieWriter;
    // A style change (with an optional move) or an edge to (x, y); twips.
    struct Record {
        enum Kind : uint8_t { kStyle, kLine, kCurve } kind;
        bool move;
        uint32_t fill0, fill1, line;
        int32_t cx, cy, x, y;
    };
    std::vector<FillStyle> fills_;
    std::vector<LineStyle> lines_;
    std::vector<Record> records_;
    int32_t x_ = 0, y_ = 0;  // pen, twips
    uint32_t fill0_ = 0, fill1_ = 0, line_ = 0;
    swf::Rect bounds_{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
    void Extend(int32_t x, int32_t y);
};

// Optional parts of a PlaceObject2 record.
struct Placement {
    bool hasMatrix = false;
    Matrix matrix;  // translation in pixels
    bool hasCx = false;
    CxForm cx;
    bool hasVisible = false;  // written as PlaceObject3
    bool visible = true;
    uint16_t clipDepth = 0;
};

class MovieWriter {
public:
    MovieWriter(float widthPx, float heightPx, float fps, uint8_t version = 10);

    void Background(Rgba c);
    // DefineShape `version` 1..4 (1 and 2 keep colours opaque).
    void ShapeDefine(uint16_t id, const ShapeBuilder& s, int version = 3);
    // DefineBitsLossless2 from straight 0xAARRGGBB pixels (stored
    // premultiplied), or DefineBitsLossless (opaque) when `alpha` is false.
    void BitmapLossless(uint16_t id, uint32_t w, uint32_t h, const std::vector<uint32_t>& argb, bool alpha = true);
    // DefineBitsJPEG2 from red-green-blue bytes; with `alpha` (one byte per
    // pixel) DefineBitsJPEG3.
    bool BitmapJpeg(uint16_t id, uint32_t w, uint32_t h, const std::vector<uint8_t>& rgb,
                    const std::vector<uint8_t>* alpha = nullptr);

    // Tags between SpriteBegin and SpriteEnd go into the sprite.
    void SpriteBegin(uint16_t id);
    void SpriteEnd();

    void Place(uint16_t depth, uint16_t charId, const Placement& p = {});
    void Move(uint16_t depth, const Placement& p);
    void Remove(uint16_t depth);
    void Label(const std::string& name);
    void ShowFrame();
    // Any tag, as given (tests use it for tags the player skips or damages).
    void Tag(uint16_t code, const std::string& body);

    // The finished file, "CWS" with zlib when `compress`.
    std::string Finish(bool compress);

private:
    std::string& Out() { return inSprite_ ? sprite_ : tags_; }
    uint32_t& Frames() { return inSprite_ ? spriteFrames_ : frames_; }

    Rect frame_;
    float fps_;
    uint8_t version_;
    std::string tags_, sprite_;
    bool inSprite_ = false;
    uint16_t spriteId_ = 0;
    uint32_t frames_ = 0, spriteFrames_ = 0;
};

// Pixel coordinates as a matrix: scale and rotation (degrees) about the
// origin, then a move to (x, y).
Matrix PlaceMatrix(float x, float y, float scale = 1, float degrees = 0);

}  // namespace gfx::swf
