// PNG pages decoded from memory through libpng's read callback.
//
// Every PNG kind is reduced to one of three layouts: palette images and grey
// images become indexed (grey gets a grey-ramp palette), RGB stays RGB, and
// anything with alpha (RGBA, grey with alpha, RGB or grey with a
// transparency chunk) becomes RGBA. 16-bit samples are cut to 8 bits,
// samples below 8 bits are unpacked, and libpng undoes interlacing.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>
#include <vector>

#include "gfx/page_image.h"

namespace gfx {

namespace {

struct ReadState {
    gl::CGLVirtMemBase* src;
    size_t pos;
};

void ReadCallback(png_structp png, png_bytep out, png_size_t length) {
    auto* st = static_cast<ReadState*>(png_get_io_ptr(png));
    uintptr_t cookie = 0;
    const uint8_t* p = nullptr;
    if (length <= st->src->Size() - st->pos) p = st->src->Lock(st->pos, length, &cookie);
    if (!p) png_error(png, "can't lock wanted data");
    std::memcpy(out, p, length);
    st->src->Unlock(cookie);
    st->pos += length;
}

void ErrorCallback(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void WarningCallback(png_structp, png_const_charp) {}

// The ancillary chunks libpng knows, which a page never uses (names of four
// letters, each ended by a zero byte).
constexpr png_byte kSkippedChunks[] = "bKGD" "\0" "cHRM" "\0" "eXIf" "\0" "gAMA" "\0" "hIST" "\0"
                                      "iCCP" "\0" "iTXt" "\0" "oFFs" "\0" "pCAL" "\0" "pHYs" "\0"
                                      "sBIT" "\0" "sCAL" "\0" "sPLT" "\0" "sRGB" "\0" "tEXt" "\0"
                                      "tIME" "\0" "zTXt";

// Everything that lives across the setjmp sits in this record, owned by the
// caller, so a longjmp skips no destructor.
struct Decode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ReadState io{};
    std::vector<png_bytep> rows;
    PageImage* out = nullptr;
    bool outOfMemory = false;
};

bool Run(Decode& d) {
    if (setjmp(png_jmpbuf(d.png))) return false;
    png_set_read_fn(d.png, &d.io, ReadCallback);
    png_set_user_limits(d.png, kMaxImageSide, kMaxImageSide);
    // A page uses the palette and transparency only. libpng reads some
    // ancillary chunks whole into memory before it finds the file shorter
    // than their length says (a damaged sPLT asked for gigabytes), and
    // decompresses others: they are all skipped unread.
    png_set_keep_unknown_chunks(d.png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, int(sizeof kSkippedChunks / 5));
    png_read_info(d.png, d.info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(d.png, d.info, &w, &h, &depth, &colorType, &interlace, nullptr, nullptr);
    const bool hasTrns = png_get_valid(d.png, d.info, PNG_INFO_tRNS) != 0;

    PixelKind kind;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        kind = PixelKind::kIndexed;
        png_set_packing(d.png);
    } else if (colorType == PNG_COLOR_TYPE_GRAY && !hasTrns) {
        kind = PixelKind::kIndexed;
        if (depth < 8) png_set_expand_gray_1_2_4_to_8(d.png);
    } else if (colorType == PNG_COLOR_TYPE_RGB && !hasTrns) {
        kind = PixelKind::kRgbPng;
    } else {
        // RGBA, grey with alpha, and grey or RGB with a transparency chunk.
        kind = PixelKind::kRgba;
        if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            if (depth < 8) png_set_expand_gray_1_2_4_to_8(d.png);
            png_set_gray_to_rgb(d.png);
        }
        if (hasTrns) png_set_tRNS_to_alpha(d.png);
        if (!(colorType & PNG_COLOR_MASK_ALPHA)) png_set_filler(d.png, 0xFF, PNG_FILLER_AFTER);
    }
    if (depth == 16) png_set_strip_16(d.png);
    png_set_interlace_handling(d.png);
    png_read_update_info(d.png, d.info);
    if (png_get_rowbytes(d.png, d.info) != size_t(w) * KindBytes(kind)) return false;

    PageImage& img = *d.out;
    if (kind == PixelKind::kIndexed) {
        if (colorType == PNG_COLOR_TYPE_PALETTE) {
            png_colorp pal = nullptr;
            int count = 0;
            png_get_PLTE(d.png, d.info, &pal, &count);
            png_bytep trans = nullptr;
            int transCount = 0;
            if (hasTrns) png_get_tRNS(d.png, d.info, &trans, &transCount, nullptr);
            if (count > 256) count = 256;
            for (int i = 0; i < count; ++i) {
                const uint32_t a = i < transCount ? trans[i] : 255;
                img.palette[i] = uint32_t(pal[i].red) << 24 | uint32_t(pal[i].green) << 16 |
                                 uint32_t(pal[i].blue) << 8 | a;
            }
            img.paletteCount = uint32_t(count);
            img.transparent = hasTrns;
        } else {
            for (uint32_t i = 0; i < 256; ++i) img.palette[i] = i << 24 | i << 16 | i << 8 | 255;
            img.paletteCount = 256;
        }
    }
    if (!img.Allocate(kind, w, h)) {
        d.outOfMemory = PageImage::SizeValid(w, h);
        return false;
    }
    // Nothing may throw past libpng's frames: the failure is carried out.
    try {
        d.rows.resize(h);
    } catch (const std::bad_alloc&) {
        d.outOfMemory = true;
        return false;
    }
    for (uint32_t y = 0; y < h; ++y) d.rows[y] = img.pixels.get() + size_t(y) * img.stride;
    png_read_image(d.png, d.rows.data());
    png_read_end(d.png, nullptr);
    return true;
}

}  // namespace

bool PngDecode(gl::CGLVirtMemBase& src, bool loadTrans, PageImage& out) {
    out.Clear();
    Decode d;
    d.io = {&src, 0};
    d.out = &out;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorCallback, WarningCallback);
    if (!d.png) return false;
    d.info = png_create_info_struct(d.png);
    bool ok = d.info != nullptr && Run(d);
    png_destroy_read_struct(&d.png, d.info ? &d.info : nullptr, nullptr);
    if (!ok) {
        out.Clear();
        if (d.outOfMemory) throw std::bad_alloc();
        return false;
    }
    if (loadTrans) {
        try {
            out.MaskBuild();
        } catch (const std::bad_alloc&) {
            out.Clear();
            throw;
        }
    }
    return true;
}

}  // namespace gfx
