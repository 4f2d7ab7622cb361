// Drawing a movie frame with cairo into a 32-bit bitmap: the display list at
// the frame, scaled "showAll" (the whole movie frame visible, centred, aspect
// kept) into the bitmap's size, with anti-aliased edges. The background is
// left transparent; the result is written as bytes blue, green, red, alpha
// with straight (not premultiplied) colour, and pixels nothing covers are
// white with alpha 0.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "gfx/swf/swf_display.h"
#include "gfx/swf/swf_movie.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace gfx::swf {

class Renderer {
public:
    explicit Renderer(const Movie& movie);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws `frame` (clamped to the movie's last frame) into `pixels`,
    // width x height, rows width * 4 bytes apart.
    void Render(uint32_t frame, uint8_t* pixels, uint32_t width, uint32_t height);

private:
    void ListDraw(cairo_t* cr, const DisplayList& list, const CxForm& cx, uint32_t age, uint32_t nesting);
    void RangeDraw(cairo_t* cr, DisplayList::const_iterator it, DisplayList::const_iterator end, const CxForm& cx,
                   uint32_t age, uint32_t nesting);
    // `asMask`: drawn opaque, as the outline of a mask layer.
    void ObjectDraw(cairo_t* cr, const DisplayObject& o, const CxForm& cx, uint32_t age, uint32_t nesting,
                    bool asMask);
    void ShapeDraw(cairo_t* cr, const Shape& s, const CxForm& cx);
    // Sets the cairo source for a fill style; false when it cannot be drawn.
    bool SourceSet(cairo_t* cr, const FillStyle& f, const CxForm& cx);
    // The bitmap as a cairo surface, colour-transformed; null for a missing
    // or empty bitmap. Owned by the renderer.
    cairo_surface_t* BitmapSurface(uint16_t id, const CxForm& cx);

    const Movie& movie_;
    TimelinePlayer root_;
    std::map<uint16_t, std::unique_ptr<TimelinePlayer>> sprites_;
    struct Cached {
        uint16_t id = 0;
        CxForm cx;
        std::vector<uint32_t> pixels;  // transformed copy; empty for the plain bitmap
        cairo_surface_t* surface = nullptr;
        uint64_t used = 0;  // frame serial of the last use
    };
    std::map<uint16_t, Cached> plain_;
    // Colour-transformed copies by bitmap and transform, the least recently
    // used dropped beyond kMaxTintCachePixels.
    std::vector<Cached> tinted_;
    uint64_t tintedPixels_ = 0;
    uint64_t serial_ = 0;
    // This frame's work so far (see kMaxFrameObjects): objects drawn and
    // bitmap pixels colour-transformed.
    uint64_t frameObjects_ = 0;
    uint64_t frameBitmapPixels_ = 0;
};

}  // namespace gfx::swf
