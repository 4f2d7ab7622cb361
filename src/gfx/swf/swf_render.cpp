// The cairo rasteriser of movie frames. cairo keeps an error state that
// never clears, so every matrix is checked for invertibility before cairo
// sees it; an object or fill with a degenerate matrix is simply not drawn.
#include "gfx/swf/swf_render.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace gfx::swf {

namespace {

// Half the side of the square a gradient is laid out in: a linear gradient runs from
// -kGradientHalf to +kGradientHalf along x and a radial one has this radius, and the fill matrix
// then places that square in shape space.
constexpr double kGradientHalf = 16384.0;  // gradients are defined over -16384..16384 twips

// Rejects singular and near-singular matrices: a matrix scaled to zero along x has a = c = 0, so
// det = 0 and the object or fill is skipped. NaN or infinite entries also fail, since isfinite is
// false for them.
bool Invertible(const Matrix& m) {
    const double det = m.a * m.d - m.b * m.c;
    return std::isfinite(det) && std::abs(det) > 1e-12 && std::isfinite(m.tx) && std::isfinite(m.ty);
}

// cairo_matrix_init takes xx, yx, xy, yy, x0, y0, so a point maps as x' = a·x + c·y + tx and y' =
// b·x + d·y + ty.
cairo_matrix_t ToCairo(const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return cm;
}

void ColorStop(cairo_pattern_t* p, double at, Rgba c) {
    cairo_pattern_add_color_stop_rgba(p, at, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

// Appends the edges as cairo subpaths and starts a new subpath only when an edge does not begin
// where the previous one ended, so edges chained head to tail form one contour. Subpaths are left
// open: cairo_fill closes them implicitly, while cairo_stroke draws them open.
void PathAdd(cairo_t* cr, const std::vector<Segment>& segs) {
    bool open = false;
    int32_t lx = 0, ly = 0;
    for (const Segment& s : segs) {
        if (!open || s.x0 != lx || s.y0 != ly) cairo_move_to(cr, s.x0, s.y0);
        open = true;
        if (s.curve) {
            // The quadratic edge as the cubic with the same curve.
            const double c1x = s.x0 + 2.0 / 3.0 * (s.cx - s.x0), c1y = s.y0 + 2.0 / 3.0 * (s.cy - s.y0);
            // The cubic's control points lie two thirds of the way from each end toward the
            // quadratic control point; for x0 = 0, cx = 30 and x1 = 60 this gives c1x = 20 and c2x
            // = 40.
            const double c2x = s.x1 + 2.0 / 3.0 * (s.cx - s.x1), c2y = s.y1 + 2.0 / 3.0 * (s.cy - s.y1);
            cairo_curve_to(cr, c1x, c1y, c2x, c2y, s.x1, s.y1);
        } else {
            cairo_line_to(cr, s.x1, s.y1);
        }
        lx = s.x1;
        ly = s.y1;
    }
}

// Premultiplied cairo pixels to straight colour; uncovered pixels white.
void StraightAlpha(uint8_t* pixels, size_t count) {
    // Each pixel is read as one native 32-bit word with alpha in the top byte, the
    // CAIRO_FORMAT_ARGB32 layout.
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t v = p[i];
        const uint32_t a = v >> 24;
        if (a == 255) continue;
        if (a == 0) {
            p[i] = 0x00FFFFFFu;
            continue;
        }
        // Divides a channel by alpha with rounding, capped at 255; for a = 128 and a stored
        // channel of 64, (64·255 + 64) / 128 = 128.
        auto un = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
        p[i] = a << 24 | un((v >> 16) & 0xFF) << 16 | un((v >> 8) & 0xFF) << 8 | un(v & 0xFF);
    }
}

}  // namespace

// root_ plays the main timeline; each sprite character gets a player of its own in ObjectDraw.
Renderer::Renderer(const Movie& movie) : movie_(movie), root_(movie.timeline) {}

// Surfaces are destroyed here, before the members go, because each was created over pixel memory
// it does not own: the movie's bitmap pixels for plain_, the entry's own vector for tinted_.
Renderer::~Renderer() {
    for (auto& [id, c] : plain_)
        if (c.surface) cairo_surface_destroy(c.surface);
    for (Cached& c : tinted_)
        if (c.surface) cairo_surface_destroy(c.surface);
}

void Renderer::Render(uint32_t frame, uint8_t* pixels, uint32_t width, uint32_t height) {
    // The buffer starts transparent black; whatever cairo leaves uncovered becomes white with
    // alpha 0 in StraightAlpha.
    std::memset(pixels, 0, size_t(width) * height * 4);
    if (width == 0 || height == 0) return;
    cairo_surface_t* target =
        cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, int(width), int(height), int(width) * 4);
    cairo_t* cr = cairo_create(target);
    const double mw = double(movie_.frame.xMax) - movie_.frame.xMin;
    const double mh = double(movie_.frame.yMax) - movie_.frame.yMin;
    // The smaller axis ratio keeps the whole frame visible, and the other axis is centred: a
    // 0..11000 by 0..8000 twip frame into 1100x600 gives scale min(0.1, 0.075) = 0.075, a drawn
    // width of 825 and an x offset of (1100 − 825) / 2 = 137.5.
    const double scale = std::min(width / mw, height / mh);
    cairo_translate(cr, (width - mw * scale) / 2, (height - mh * scale) / 2);
    cairo_scale(cr, scale, scale);
    // Applied to user coordinates before the scale, this moves the frame's top-left corner to the
    // origin.
    cairo_translate(cr, -double(movie_.frame.xMin), -double(movie_.frame.yMin));
    frame = std::min(frame, movie_.timeline.frameCount - 1);
    // The new serial stamps the tint-cache entries this frame uses, and BitmapSurface does not
    // evict an entry carrying it.
    ++serial_;
    frameObjects_ = 0;
    frameBitmapPixels_ = 0;
    // The root list is drawn at age = frame; sprite ages are measured against it.
    ListDraw(cr, root_.Seek(frame), CxForm{}, frame, 0);
    cairo_destroy(cr);
    // Flushing once the context is gone ensures all drawing has reached the caller's buffer before
    // StraightAlpha rewrites it in place.
    cairo_surface_flush(target);
    cairo_surface_destroy(target);
    StraightAlpha(pixels, size_t(width) * height);
}

void Renderer::ListDraw(cairo_t* cr, const DisplayList& list, const CxForm& cx, uint32_t age, uint32_t nesting) {
    RangeDraw(cr, list.begin(), list.end(), cx, age, nesting);
}

// A mask layer (an object with a clip depth) is not drawn itself: the
// objects above it up to its clip depth are drawn into a group that is
// shown only where the mask's shapes are.
void Renderer::RangeDraw(cairo_t* cr, DisplayList::const_iterator it, DisplayList::const_iterator end,
                         const CxForm& cx, uint32_t age, uint32_t nesting) {
    while (it != end) {
        const DisplayObject& o = it->second;
        // Advancing first leaves `it` on the first object above the mask, where the masked range
        // starts.
        ++it;
        if (o.clipDepth == 0) {
            ObjectDraw(cr, o, cx, age, nesting, false);
            continue;
        }
        // The masked range ends at the first key above clipDepth: with a mask at depth 3 clipping
        // to 6 and objects at 4, 5, 6 and 8, the first three are masked and the one at 8 is drawn
        // normally on the next pass.
        auto last = it;
        while (last != end && last->first <= o.clipDepth) ++last;
        cairo_push_group(cr);
        // Recursing lets masks inside the masked range work too.
        RangeDraw(cr, it, last, cx, age, nesting);
        cairo_pattern_t* content = cairo_pop_group(cr);
        // The mask goes into an alpha-only group, so only its coverage counts.
        cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
        ObjectDraw(cr, o, cx, age, nesting, true);
        cairo_pattern_t* mask = cairo_pop_group(cr);
        cairo_set_source(cr, content);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
        cairo_pattern_destroy(content);
        // The masked range is already drawn, so the loop resumes after it.
        it = last;
    }
}

void Renderer::ObjectDraw(cairo_t* cr, const DisplayObject& o, const CxForm& parentCx, uint32_t age,
                          uint32_t nesting, bool asMask) {
    // A mask is drawn even when its visible flag is off, since it only supplies a shape.
    if ((!o.visible && !asMask) || !Invertible(o.matrix)) return;
    const Character* ch = movie_.Find(o.charId);
    if (!ch) return;
    // Movies are checked against the budget when read; this holds any
    // frame to it all the same (the rest of an over-budget frame is left out).
    if (++frameObjects_ > kMaxFrameObjects) return;
    CxForm cx = parentCx.Times(o.cx);
    if (asMask) {
        // Masks count by their outline: every drawn pixel opaque.
        cx.mul[3] = 0;
        cx.add[3] = 255;
    }
    // save/restore keeps this object's matrix from reaching its siblings.
    cairo_save(cr);
    const cairo_matrix_t cm = ToCairo(o.matrix);
    cairo_transform(cr, &cm);
    switch (ch->kind) {
    case Character::kShape:
        ShapeDraw(cr, *ch->shape, cx);
        break;
    case Character::kBitmap:
        if (cairo_surface_t* s = BitmapSurface(o.charId, cx)) {
            // One bitmap pixel spans kTwips user units, the units shapes use.
            cairo_scale(cr, kTwips, kTwips);
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_paint(cr);
        }
        break;
    case Character::kSprite: {
        // Stops a sprite that contains itself from recursing without end.
        if (nesting >= kMaxSpriteNesting) break;
        const Timeline& t = ch->sprite->timeline;
        // One player per sprite character, shared by all its instances and made on first use.
        auto& player = sprites_[o.charId];
        if (!player) player = std::make_unique<TimelinePlayer>(t);
        // Frames since the object was placed, 0 when placedAt is later than age: at age 10,
        // placedAt 4 and 4 frames, the sprite shows frame 6 % 4 = 2.
        const uint32_t spriteAge = age - std::min(age, o.placedAt);
        // A copy: the same sprite may appear inside itself at another frame.
        const DisplayList list = player->Seek(spriteAge % t.frameCount);
        ListDraw(cr, list, cx, spriteAge, nesting + 1);
        break;
    }
    }
    cairo_restore(cr);
}

void Renderer::ShapeDraw(cairo_t* cr, const Shape& s, const CxForm& cx) {
    for (const ShapeLayer& layer : s.layers) {
        // Each fill path holds all the contours of one style, so under even-odd a contour lying
        // inside another of the same style leaves a hole.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        for (const StylePath& p : layer.fills) {
            // An out-of-range style index or a source that cannot be set leaves that path undrawn.
            if (p.style >= s.fills.size() || !SourceSet(cr, s.fills[p.style], cx)) continue;
            cairo_new_path(cr);
            PathAdd(cr, p.segs);
            cairo_fill(cr);
        }
        for (const StylePath& p : layer.lines) {
            if (p.style >= s.lines.size()) continue;
            const LineStyle& l = s.lines[p.style];
            if (l.hasFill) {
                if (!SourceSet(cr, l.fill, cx)) continue;
            } else {
                const Rgba c = cx.Apply(l.color);
                cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
            }
            // Lines are at least one pixel wide, whatever the scale.
            double hx = 1, hy = 0;
            // One device pixel in user units: at scale 0.05 it is 20 twips, so a 5-twip line is
            // drawn 20 wide.
            cairo_device_to_user_distance(cr, &hx, &hy);
            cairo_set_line_width(cr, std::max(double(l.width), std::hypot(hx, hy)));
            // Cap codes 1 and 2 give butt and square, any other gives round; join codes map the
            // same way to bevel, miter and round.
            cairo_set_line_cap(cr, l.startCap == 1   ? CAIRO_LINE_CAP_BUTT
                                   : l.startCap == 2 ? CAIRO_LINE_CAP_SQUARE
                                                     : CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, l.join == 1   ? CAIRO_LINE_JOIN_BEVEL
                                    : l.join == 2 ? CAIRO_LINE_JOIN_MITER
                                                  : CAIRO_LINE_JOIN_ROUND);
            cairo_set_miter_limit(cr, l.miterLimit);
            cairo_new_path(cr);
            PathAdd(cr, p.segs);
            cairo_stroke(cr);
        }
    }
}

bool Renderer::SourceSet(cairo_t* cr, const FillStyle& f, const CxForm& cx) {
    if (f.kind == FillKind::kSolid) {
        const Rgba c = cx.Apply(f.color);
        cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
        return true;
    }
    if (!Invertible(f.matrix)) return false;
    cairo_matrix_t pm = ToCairo(f.matrix);
    // A cairo pattern matrix maps user space to pattern space, the inverse of the fill matrix,
    // which places the gradient or bitmap in shape space.
    cairo_matrix_invert(&pm);
    cairo_pattern_t* p = nullptr;
    if (f.kind == FillKind::kBitmap) {
        cairo_surface_t* s = BitmapSurface(f.bitmapId, cx);
        if (!s) return false;
        p = cairo_pattern_create_for_surface(s);
        cairo_pattern_set_extend(p, f.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
        cairo_pattern_set_filter(p, f.smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    } else {
        if (f.stops.empty()) return false;
        if (f.kind == FillKind::kLinear) {
            p = cairo_pattern_create_linear(-kGradientHalf, 0, kGradientHalf, 0);
        } else {
            // A circle of radius kGradientHalf at the origin, seen from a focal point moved along
            // x: focal −0.5 puts it at x = −8192.
            p = cairo_pattern_create_radial(f.focal * kGradientHalf, 0, 0, 0, 0, kGradientHalf);
        }
        // Ratios 0..255 become stop offsets 0..1, and each stop colour goes through the colour
        // transform.
        for (const GradStop& s : f.stops) ColorStop(p, s.ratio / 255.0, cx.Apply(s.color));
        cairo_pattern_set_extend(p, f.spread == 1   ? CAIRO_EXTEND_REFLECT
                                    : f.spread == 2 ? CAIRO_EXTEND_REPEAT
                                                    : CAIRO_EXTEND_PAD);
    }
    cairo_pattern_set_matrix(p, &pm);
    cairo_set_source(cr, p);
    // cairo_set_source took its own reference, so the pattern stays alive for the fill or stroke
    // that follows.
    cairo_pattern_destroy(p);
    return true;
}

cairo_surface_t* Renderer::BitmapSurface(uint16_t id, const CxForm& cx) {
    const Character* ch = movie_.Find(id);
    if (!ch || ch->kind != Character::kBitmap || ch->bitmap->width == 0 || ch->bitmap->height == 0) return nullptr;
    const Bitmap& b = *ch->bitmap;
    const uint64_t count = b.pixels.size();
    // The surface borrows the pixels at stride width·4, so the pixel memory must outlive it.
    auto wrap = [&b](const uint32_t* src) {
        return cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(src)),
                                                   CAIRO_FORMAT_ARGB32, int(b.width), int(b.height),
                                                   int(b.width) * 4);
    };
    // An identity transform uses the bitmap's pixels as they are: one surface per id, kept until
    // the renderer goes, costing no budget.
    if (cx.Identity()) {
        Cached& c = plain_[id];
        if (!c.surface) c.surface = wrap(b.pixels.data());
        return c.surface;
    }
    // A linear search; a hit is stamped with this frame's serial so eviction keeps it.
    for (Cached& c : tinted_) {
        if (c.id == id && c.cx == cx) {
            c.used = serial_;
            return c.surface;
        }
    }
    // A new copy costs its pixels from this frame's budget.
    frameBitmapPixels_ += count;
    // Over budget the bitmap is not drawn; the total keeps rising, so any later new copy in this
    // frame fails as well.
    if (frameBitmapPixels_ > kMaxFrameBitmapPixels) return nullptr;
    // Room for the new copy: the least recently used copies go, but never
    // one this frame still draws with (cairo holds no reference of its own
    // until the drawing call).
    while (tintedPixels_ + count > kMaxTintCachePixels && !tinted_.empty()) {
        auto oldest = std::min_element(tinted_.begin(), tinted_.end(),
                                       [](const Cached& a, const Cached& c) { return a.used < c.used; });
        // The smallest stamp being this frame's means every copy is in use, so the loop stops and
        // the cache may stay above its limit.
        if (oldest->used == serial_) break;
        // The surface goes before erase frees the pixels under it.
        cairo_surface_destroy(oldest->surface);
        tintedPixels_ -= oldest->pixels.size();
        tinted_.erase(oldest);
    }
    Cached c;
    c.id = id;
    c.cx = cx;
    c.used = serial_;
    // The transform works on straight colour; the copy is premultiplied again.
    c.pixels.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t v = b.pixels[i], a = v >> 24;
        // Reverses premultiplication with rounding; a fully transparent pixel gives colour 0.
        auto un = [a](uint32_t ch8) -> uint8_t { return a ? uint8_t(std::min<uint32_t>(255, (ch8 * 255 + a / 2) / a)) : 0; };
        const Rgba t = cx.Apply({un((v >> 16) & 0xFF), un((v >> 8) & 0xFF), un(v & 0xFF), uint8_t(a)});
        // Premultiplies again by the new alpha with rounding: for t.a = 128 and red 255, (255·128
        // + 127) / 255 = 128.
        auto pre = [&t](uint8_t ch8) { return (uint32_t(ch8) * t.a + 127) / 255; };
        c.pixels[i] = uint32_t(t.a) << 24 | pre(t.r) << 16 | pre(t.g) << 8 | pre(t.b);
    }
    // The vector is not resized after this, and moving the entry into tinted_, or tinted_ growing,
    // carries the vector's buffer along, so the surface keeps pointing at live memory.
    c.surface = wrap(c.pixels.data());
    tintedPixels_ += count;
    tinted_.push_back(std::move(c));
    return tinted_.back().surface;
}

}  // namespace gfx::swf
