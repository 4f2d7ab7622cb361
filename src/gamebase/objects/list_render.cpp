// Layers of list drawing: frames of animation references and their output
// through the page drawing path.
#include "gamebase/objects/list_render.h"

#include <cmath>
#include <string_view>

#include "gfx/page_draw.h"

namespace gb {

// Floors before clamping so that negative fractions move down, for example -0.5 gives -1 rather
// than 0. The clamps keep the cast defined for huge values and for the infinities.
int32_t ScreenCoord(float v) {
    const double f = std::floor(double(v));
    // The comparison fails only for NaN, which therefore gives 0.
    if (!(f == f)) return 0;
    if (f <= -2147483648.0) return INT32_MIN;
    if (f >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(f);
}

bool AnimFrameAt(const AnimRef& a, double f, int64_t* frame) {
    switch (a.kind) {
    case AnimKind::kSeq: {
        const size_t len = a.frames->size();
        if (len == 0) return false;
        const double k = std::isfinite(f) ? std::floor(f) : 0.0;
        if (k >= 0 && k < double(len)) {  // the common case, without a division
            *frame = (*a.frames)[static_cast<size_t>(k)];
            return true;
        }
        // Positions outside the animation wrap in both directions. With 4 frames, k = -1 gives
        // fmod -1, plus 4 is 3 (the last frame); k = 9 gives 1.
        double m = std::fmod(k, double(len));
        if (m < 0) m += double(len);
        size_t i = static_cast<size_t>(m);
        if (i >= len) i = 0;  // -tiny + len rounding up to len
        *frame = (*a.frames)[i];
        return true;
    }
    case AnimKind::kInt:
        *frame = a.value;
        return true;
    case AnimKind::kOther:
        *frame = 0;
        return true;
    case AnimKind::kNone:
        break;
    }
    return false;
}

double ShadowPosition(const ObjCore& o) {
    // Requiring a non-empty AInds keeps the division below away from zero.
    const bool scaled = o.anim.kind == AnimKind::kSeq && !o.anim.frames->empty() && o.dAnim.kind == AnimKind::kSeq;
    if (!scaled) return o.fAInd;
    // For example, fAInd 3 with 4 AInds frames and 8 DInds frames gives position 6, so both layers
    // reach their ends together.
    return double(o.fAInd) * double(o.dAnim.frames->size()) / double(o.anim.frames->size());
}

void LayerDraw(gfx::Page* page, const AnimRef& a, double f, uint32_t mode, float x, float y) {
    if (!page || page->resourceKind == gfx::ResourceKind::kNone) return;
    int64_t frame = 0;
    if (!AnimFrameAt(a, f, &frame)) return;
    if (page->resourceKind == gfx::ResourceKind::kSeq) {
        gfx::Frame fr;
        if (page->FrameGet(frame, &fr)) gfx::FrameDraw(*page, fr, x, y, mode, gfx::kDefaultColor);
        return;
    }
    // On a font page the frame number picks a character. 65 draws 'A', and 321 also draws 'A'
    // because only the low byte is kept.
    const char c = static_cast<char>(static_cast<uint8_t>(frame & 0xFF));
    gfx::TextDraw(*page, std::string_view(&c, 1), x, y, mode, gfx::kDefaultColor);
}

}  // namespace gb
