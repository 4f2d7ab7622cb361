// Bitmap characters: DefineBitsLossless 1/2 (zlib pixels, colour-mapped,
// 15-bit or 32-bit) and the JPEG kinds (DefineBits with the shared
// JPEGTables, DefineBitsJPEG2, DefineBitsJPEG3 with a zlib alpha plane).
// Every bitmap is decoded once when the movie is read, into premultiplied
// 0xAARRGGBB words; sizes are checked before anything is allocated. Newer
// movies may put PNG data in the JPEG tags; the page image decoder reads it.
#include <cstdio>  // jpeglib.h needs FILE
#include <csetjmp>

#include <jpeglib.h>

#include <algorithm>

#include "gfx/page_image.h"
#include "gfx/swf/swf_read_parts.h"

namespace gfx::swf {

namespace {

constexpr uint32_t kMaxSide = 16384;

uint32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return a << 24 | r << 16 | g << 8 | b; }

// Straight colour to premultiplied.
uint32_t Premul(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    // Rounds to the nearest value: with r = 200 and a = 128, (25600 + 127) / 255 = 100. The
    // largest sum, 255 * 255 + 127, fits easily in 32 bits.
    return Pack(a, (r * a + 127) / 255, (g * a + 127) / 255, (b * a + 127) / 255);
}

// Already premultiplied data is trusted only as far as each channel stays
// within its alpha.
uint32_t PremulChecked(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    // Each colour channel is clamped to its alpha, so a = 100 with r = 150 stores r = 100; in
    // premultiplied form no channel may exceed its alpha.
    return Pack(a, std::min(r, a), std::min(g, a), std::min(b, a));
}

// Rejects a side over kMaxSide or an area over the remaining budget. On failure, neither budget
// nor out is touched. On success, the area is subtracted and the pixels are zero-filled. A zero
// width or height passes and leaves no pixels.
bool SizeTake(uint32_t w, uint32_t h, uint64_t& budget, Bitmap& out) {
    if (w > kMaxSide || h > kMaxSide) return false;
    const uint64_t n = uint64_t(w) * h;
    if (n > budget) return false;
    budget -= n;
    out.width = w;
    out.height = h;
    out.pixels.assign(size_t(n), 0);
    return true;
}

// ---- JPEG ----

struct JpegError {
    // pub must stay the first member, because JpegErrorExit casts the jpeg_error_mgr pointer in
    // cinfo->err back to the whole record.
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// Never returns normally: control goes back to the setjmp in JpegRun, which then returns false.
void JpegErrorExit(j_common_ptr cinfo) { longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
// Replaces libjpeg's default printing of messages to stderr with nothing.
void JpegMessage(j_common_ptr) {}
// libjpeg only warns about corrupt or missing data and goes on with grey;
// here a warning ends the decode like an error.
void JpegEmit(j_common_ptr cinfo, int level) {
    if (level < 0) JpegErrorExit(cinfo);
}

// Locals that live across the setjmp stay in this record.
struct JpegJob {
    jpeg_decompress_struct cinfo{};
    JpegError err{};
    const std::vector<uint8_t>* data = nullptr;
    uint64_t* budget = nullptr;
    Bitmap* out = nullptr;
    std::vector<uint8_t> row;
};

bool JpegRun(JpegJob& j) {
    // A nonzero return means the error handler jumped here mid-decode. Cleanup is left to
    // JpegDecode, which always calls jpeg_destroy_decompress.
    if (setjmp(j.err.jump)) return false;
    jpeg_mem_src(&j.cinfo, j.data->data(), static_cast<unsigned long>(j.data->size()));
    if (jpeg_read_header(&j.cinfo, TRUE) != JPEG_HEADER_OK) return false;
    // Only greyscale and three-component images are accepted; four-component data is rejected
    // before any pixels are sized.
    if (j.cinfo.num_components != 1 && j.cinfo.num_components != 3) return false;
    j.cinfo.out_color_space = JCS_RGB;
    // The header's size is charged to the budget before jpeg_start_decompress allocates its
    // buffers.
    if (!SizeTake(j.cinfo.image_width, j.cinfo.image_height, *j.budget, *j.out)) return false;
    jpeg_start_decompress(&j.cinfo);
    // Asking for JCS_RGB makes greyscale come out as three components too. This check keeps each
    // scanline in step with the row buffer and the bitmap width.
    if (j.cinfo.output_components != 3 || j.cinfo.output_width != j.out->width) return false;
    j.row.resize(size_t(j.out->width) * 3);
    while (j.cinfo.output_scanline < j.cinfo.output_height) {
        const uint32_t y = j.cinfo.output_scanline;
        JSAMPROW rows[1] = {j.row.data()};
        if (jpeg_read_scanlines(&j.cinfo, rows, 1) != 1) return false;
        // The row index is taken before jpeg_read_scanlines, which advances output_scanline.
        uint32_t* dst = j.out->pixels.data() + size_t(y) * j.out->width;
        for (uint32_t x = 0; x < j.out->width; ++x)
            dst[x] = Pack(255, j.row[x * 3], j.row[x * 3 + 1], j.row[x * 3 + 2]);
    }
    // Reached only after every scanline is read. On the early returns above, out may already be
    // sized and budget reduced.
    jpeg_finish_decompress(&j.cinfo);
    return true;
}

bool JpegDecode(const std::vector<uint8_t>& data, uint64_t& budget, Bitmap& out) {
    JpegJob j;
    j.data = &data;
    j.budget = &budget;
    j.out = &out;
    // The error handlers are installed before jpeg_create_decompress, as libjpeg requires, so that
    // failures during creation also go through JpegErrorExit.
    j.cinfo.err = jpeg_std_error(&j.err.pub);
    j.err.pub.error_exit = JpegErrorExit;
    j.err.pub.output_message = JpegMessage;
    j.err.pub.emit_message = JpegEmit;
    jpeg_create_decompress(&j.cinfo);
    const bool ok = JpegRun(j);
    jpeg_destroy_decompress(&j.cinfo);
    return ok;
}

// ---- PNG ----

class BytesSource : public gl::CGLVirtMemBase {
public:
    explicit BytesSource(const std::vector<uint8_t>& b) : b_(b) {}
    size_t Size() const override { return b_.size(); }
    const uint8_t* Lock(size_t offset, size_t length, uintptr_t*) override {
        // Written as length > size - offset rather than offset + length > size, so a huge length
        // cannot wrap past the check.
        if (offset > b_.size() || length > b_.size() - offset) return nullptr;
        return b_.data() + offset;
    }
    void Unlock(uintptr_t) override {}

private:
    const std::vector<uint8_t>& b_;
};

bool IsPng(const std::vector<uint8_t>& v) {
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return v.size() >= 8 && std::equal(kSig, kSig + 8, v.begin());
}

bool PngRead(const std::vector<uint8_t>& data, uint64_t& budget, Bitmap& out) {
    // The size from the header chunk is checked before the decoder allocates.
    if (data.size() < 24) return false;
    auto be32 = [&data](size_t at) {
        return uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 | uint32_t(data[at + 2]) << 8 | data[at + 3];
    };
    if (!SizeTake(be32(16), be32(20), budget, out)) return false;
    BytesSource src(data);
    PageImage img;
    // The decoded image must match the size already charged to the budget; otherwise the copy
    // below would index past out.pixels.
    if (!PngDecode(src, false, img) || img.width != out.width || img.height != out.height) return false;
    const uint32_t bytes = KindBytes(img.kind);
    for (uint32_t y = 0; y < img.height; ++y) {
        const uint8_t* row = img.Row(y);
        uint32_t* dst = out.pixels.data() + size_t(y) * img.width;
        for (uint32_t x = 0; x < img.width; ++x) {
            const uint8_t* p = row + size_t(x) * bytes;
            if (img.kind == PixelKind::kIndexed) {
                const uint32_t c = img.palette[p[0]];
                // Palette words are read with red in the high byte and alpha in the low byte, and
                // premultiplied here.
                dst[x] = Premul(c & 0xFF, c >> 24, (c >> 16) & 0xFF, (c >> 8) & 0xFF);
            } else {
                dst[x] = Premul(img.kind == PixelKind::kRgba ? p[3] : 255, p[0], p[1], p[2]);
            }
        }
    }
    return true;
}

// Older writers put an end-of-image and a start-of-image marker between the
// tables and the image (or before everything); libjpeg wants one stream.
void MarkerPairDrop(std::vector<uint8_t>& v) {
    // Only the first end-image/start-image pair is removed. Stopping at i + 4 <= size keeps all
    // four reads in range.
    for (size_t i = 0; i + 4 <= v.size(); ++i) {
        if (v[i] == 0xFF && v[i + 1] == 0xD9 && v[i + 2] == 0xFF && v[i + 3] == 0xD8) {
            v.erase(v.begin() + std::ptrdiff_t(i), v.begin() + std::ptrdiff_t(i + 4));
            return;
        }
    }
}

}  // namespace

bool BitmapLosslessRead(Reader& r, bool withAlpha, uint64_t& budget, Bitmap& out) {
    const uint8_t format = r.U8();
    const uint32_t w = r.U16(), h = r.U16();
    // The stored count is one less than the number of colours, so 0 means 1 colour and 255 means
    // 256, filling palette exactly.
    const uint32_t colors = format == 3 ? uint32_t(r.U8()) + 1 : 0;
    // One check of r.bad covers all the header fields. Format 4 is accepted only without alpha.
    if (r.bad || (format != 3 && format != 5 && !(format == 4 && !withAlpha))) return false;
    const uint32_t entry = withAlpha ? 4 : 3;
    // Rows of formats 3 and 4 are padded to four bytes: width 5 in format 3 gives stride 8, and
    // width 3 in format 4 gives 6, rounded to 8.
    const size_t stride = format == 3 ? (size_t(w) + 3) & ~size_t(3) : format == 4 ? (size_t(w) * 2 + 3) & ~size_t(3)
                                                                                   : size_t(w) * 4;
    // Checked before stride * h is used, which keeps the expected inflated length bounded.
    if (w > kMaxSide || h > kMaxSide) return false;
    const size_t table = size_t(colors) * entry;
    std::vector<uint8_t> raw;
    // The expected length covers the colour table and every padded row; the loops below index up
    // to that length.
    if (!Inflate(r.Here(), r.Left(), table + stride * h, raw)) return false;
    // The budget is charged only after inflation succeeds, so corrupt data consumes none of it.
    if (!SizeTake(w, h, budget, out)) return false;
    uint32_t palette[256] = {};
    for (uint32_t i = 0; i < colors; ++i) {
        const uint8_t* e = raw.data() + size_t(i) * entry;
        palette[i] = withAlpha ? PremulChecked(e[3], e[0], e[1], e[2]) : Pack(255, e[0], e[1], e[2]);
    }
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* row = raw.data() + table + stride * y;
        uint32_t* dst = out.pixels.data() + size_t(y) * w;
        for (uint32_t x = 0; x < w; ++x) {
            if (format == 3) {
                // An index beyond the colour table gives transparent black.
                dst[x] = row[x] < colors ? palette[row[x]] : 0;
            } else if (format == 4) {
                const uint32_t v = uint32_t(row[x * 2]) << 8 | row[x * 2 + 1];
                const uint32_t r5 = (v >> 10) & 31, g5 = (v >> 5) & 31, b5 = v & 31;
                // The 5-bit channels come from a big-endian 16-bit word and are widened by
                // repeating their top bits: 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 =
                // 132.
                dst[x] = Pack(255, r5 << 3 | r5 >> 2, g5 << 3 | g5 >> 2, b5 << 3 | b5 >> 2);
            } else {
                const uint8_t* p = row + size_t(x) * 4;
                // Bytes are alpha, red, green, blue; without alpha, the first byte is ignored.
                dst[x] = withAlpha ? PremulChecked(p[0], p[1], p[2], p[3]) : Pack(255, p[1], p[2], p[3]);
            }
        }
    }
    return true;
}

bool BitmapJpegRead(Reader& r, uint16_t code, const std::vector<uint8_t>& tables, uint64_t& budget, Bitmap& out) {
    uint32_t alphaOffset = 0;
    if (code == kTagDefineBitsJpeg3) {
        alphaOffset = r.U32();
        // Bounding the offset by what is left keeps the Bytes call below within the span.
        if (r.bad || alphaOffset > r.Left()) return false;
    }
    const size_t imageSize = code == kTagDefineBitsJpeg3 ? alphaOffset : r.Left();
    const uint8_t* image = r.Bytes(imageSize);
    if (!image && imageSize) return false;
    std::vector<uint8_t> jpeg;
    // The trailing end-image marker of the tables and the leading start-image marker of the image
    // are dropped. The joined data is then one stream: start, tables, image, end.
    if (code == kTagDefineBits && !tables.empty()) {
        jpeg = tables;
        if (jpeg.size() >= 2 && jpeg[jpeg.size() - 2] == 0xFF && jpeg.back() == 0xD9) jpeg.resize(jpeg.size() - 2);
        size_t skip = 0;
        if (imageSize >= 2 && image[0] == 0xFF && image[1] == 0xD8) skip = 2;
        jpeg.insert(jpeg.end(), image + skip, image + imageSize);
    } else {
        jpeg.assign(image, image + imageSize);
    }
    // PNG data is accepted only in the DefineBitsJPEG2 and JPEG3 tags.
    if (code != kTagDefineBits && IsPng(jpeg)) return PngRead(jpeg, budget, out);  // PNG has its own alpha
    MarkerPairDrop(jpeg);
    // A zero-length image also stops here, since it lacks the start-image marker.
    if (jpeg.size() < 4 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) return false;  // GIF data is not read
    if (!JpegDecode(jpeg, budget, out)) return false;
    if (code != kTagDefineBitsJpeg3 || r.Left() == 0) return true;  // no alpha plane: opaque
    std::vector<uint8_t> alpha;
    // The alpha plane has one byte per pixel. JpegRun stored every pixel opaque, so its colour
    // channels are still straight.
    if (!Inflate(r.Here(), r.Left(), out.pixels.size(), alpha)) return false;
    for (size_t i = 0; i < out.pixels.size(); ++i) {
        const uint32_t p = out.pixels[i];
        // With alpha 128, the colour 200, 100, 50 becomes 100, 50, 25; alpha 0 gives 0.
        out.pixels[i] = Premul(alpha[i], (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    return true;
}

}  // namespace gfx::swf
