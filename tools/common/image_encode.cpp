// PNG and JPEG encoders writing into memory.
#include "tools/common/image_encode.h"

#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstdio>

#include <jpeglib.h>

namespace gfx {

namespace {

// libpng write callback. The io pointer is the std::string that PngRun passes to png_set_write_fn,
// so each chunk of encoded bytes is appended to the caller's output.
void PngWriteData(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void PngFlush(png_structp) {}
// libpng error handler. Control must not return to libpng here, so it jumps back to the setjmp in
// PngRun, which then returns false; warnings are dropped.
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Everything the libpng calls in PngRun read, filled in by PngEncode beforehand; rows and rowPtrs
// must stay alive until png_write_image has returned.
struct PngJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const PngSpec* spec = nullptr;
    std::string* out = nullptr;
    std::vector<png_byte> rows;  // packed, big-endian 16-bit samples
    // One pointer per image row into rows, top row first, as png_write_image expects.
    std::vector<png_bytep> rowPtrs;
    std::vector<png_color> pal;
    // Palette alphas in palette order, with trailing 255s trimmed, so an all-opaque palette leaves
    // this empty.
    std::vector<png_byte> trans;
};

bool PngRun(PngJob& j) {
    // setjmp returns nonzero when PngError longjmps back here; PngEncode then destroys both
    // structs either way.
    if (setjmp(png_jmpbuf(j.png))) return false;
    const PngSpec& s = *j.spec;
    png_set_write_fn(j.png, j.out, PngWriteData, PngFlush);
    png_set_IHDR(j.png, j.info, s.width, s.height, s.bitDepth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (s.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(j.png, j.info, j.pal.data(), int(j.pal.size()));
        // A tRNS chunk is written only when paletteAlpha is set and at least one entry kept a
        // non-255 alpha after trimming.
        if (s.paletteAlpha && !j.trans.empty()) png_set_tRNS(j.png, j.info, j.trans.data(), int(j.trans.size()), nullptr);
    }
    // -1 means no transparent grey; any value from 0 up becomes a single-colour tRNS chunk read
    // through the gray field.
    if (s.trnsGrey >= 0) {
        png_color_16 c{};
        c.gray = png_uint_16(s.trnsGrey);
        png_set_tRNS(j.png, j.info, nullptr, 0, &c);
    }
    png_write_info(j.png, j.info);
    png_write_image(j.png, j.rowPtrs.data());
    png_write_end(j.png, nullptr);
    return true;
}

}  // namespace

// Takes libpng colour type numbers; the default 0 lets PngEncode reject unknown types.
int PngChannels(int colorType) {
    switch (colorType) {
    case 0: case 3: return 1;
    case 4: return 2;
    case 2: return 3;
    case 6: return 4;
    default: return 0;
    }
}

bool PngEncode(const PngSpec& s, std::string* out, std::string* err) {
    const int ch = PngChannels(s.colorType);
    if (ch == 0 || s.width == 0 || s.height == 0) {
        *err = "bad image size or colour type";
        return false;
    }
    // Example: a 4x2 RGBA image needs 4*2*4 = 32 samples.
    if (s.samples.size() != size_t(s.width) * s.height * ch) {
        *err = "sample count does not match the image size";
        return false;
    }
    PngJob j;
    j.spec = &s;
    out->clear();
    j.out = out;
    const size_t bitsPerRow = size_t(s.width) * ch * s.bitDepth;
    // Rounds the row up to whole bytes. Example: width 5, grey, depth 2 gives 10 bits, so 2 bytes
    // per row; the unused bits stay 0 because rows is zero-filled.
    const size_t rowBytes = (bitsPerRow + 7) / 8;
    j.rows.assign(rowBytes * s.height, 0);
    for (uint32_t y = 0; y < s.height; ++y) {
        png_byte* row = j.rows.data() + y * rowBytes;
        j.rowPtrs.push_back(row);
        for (size_t i = 0; i < size_t(s.width) * ch; ++i) {
            const uint16_t v = s.samples[y * size_t(s.width) * ch + i];
            // 16-bit samples go high byte first, as PNG stores them.
            if (s.bitDepth == 16) {
                row[i * 2] = png_byte(v >> 8);
                row[i * 2 + 1] = png_byte(v);
            } else if (s.bitDepth == 8) {
                row[i] = png_byte(v);
            } else {
                // Sub-byte samples are packed from the high bits down. Example, depth 4: i=0
                // shifts by 4 into the high nibble, i=1 gives bit 4 and shift 0, so the low
                // nibble.
                const size_t bit = i * s.bitDepth;
                row[bit / 8] |= png_byte(v << (8 - s.bitDepth - bit % 8));
            }
        }
    }
    for (uint32_t c : s.palette) {
        // Unpacks red from the top byte, then green and blue; the low byte is the alpha that goes
        // to trans.
        j.pal.push_back({png_byte(c >> 24), png_byte(c >> 16), png_byte(c >> 8)});
        j.trans.push_back(png_byte(c));
    }
    // Trailing opaque entries need no transparency value.
    while (!j.trans.empty() && j.trans.back() == 255) j.trans.pop_back();
    j.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!j.png) {
        *err = "out of memory";
        return false;
    }
    j.info = png_create_info_struct(j.png);
    // PngRun only runs when the info struct exists; png_destroy_write_struct frees whichever
    // structs were created.
    const bool ok = j.info && PngRun(j);
    png_destroy_write_struct(&j.png, &j.info);
    if (!ok) *err = "libpng could not encode the image";
    return ok;
}

namespace {

// pub must stay the first member, so the jpeg_error_mgr pointer libjpeg hands back in c->err can
// be cast to JpegErr to reach jump.
struct JpegErr {
    jpeg_error_mgr pub;
    jmp_buf jump;
};
// Replaces libjpeg's error exit so a failure jumps back to JpegRun's setjmp instead of ending the
// process; messages are discarded.
void JpegErrorExit(j_common_ptr c) { longjmp(reinterpret_cast<JpegErr*>(c->err)->jump, 1); }
void JpegMessage(j_common_ptr) {}

struct JpegJob {
    jpeg_compress_struct cinfo{};
    JpegErr err{};
    // jpeg_mem_dest allocates and grows this buffer with malloc and records its length in size, so
    // JpegEncode releases it with free.
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    const uint8_t* pixels = nullptr;
    uint32_t width = 0, height = 0;
    int components = 3, quality = 90;
    bool progressive = false;
};

bool JpegRun(JpegJob& j) {
    if (setjmp(j.err.jump)) return false;
    jpeg_mem_dest(&j.cinfo, &j.buf, &j.size);
    j.cinfo.image_width = j.width;
    j.cinfo.image_height = j.height;
    j.cinfo.input_components = j.components;
    j.cinfo.in_color_space = j.components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&j.cinfo);
    // TRUE forces baseline-compatible quantisation tables.
    jpeg_set_quality(&j.cinfo, j.quality, TRUE);
    if (j.progressive) jpeg_simple_progression(&j.cinfo);
    jpeg_start_compress(&j.cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, so row y starts at y * width * components bytes
    // into pixels.
    while (j.cinfo.next_scanline < j.height) {
        JSAMPROW row = const_cast<uint8_t*>(j.pixels) + size_t(j.cinfo.next_scanline) * j.width * j.components;
        jpeg_write_scanlines(&j.cinfo, &row, 1);
    }
    jpeg_finish_compress(&j.cinfo);
    return true;
}

}  // namespace

bool JpegEncode(const uint8_t* pixels, uint32_t width, uint32_t height, int components, int quality,
                std::string* out, std::string* err, bool progressive) {
    if (width == 0 || height == 0 || (components != 1 && components != 3)) {
        *err = "bad image size or component count";
        return false;
    }
    JpegJob j;
    j.pixels = pixels;
    j.width = width;
    j.height = height;
    j.components = components;
    j.quality = quality;
    j.progressive = progressive;
    // The error manager is hooked up before jpeg_create_compress, so a failure from that call
    // already takes JpegErrorExit.
    j.cinfo.err = jpeg_std_error(&j.err.pub);
    j.err.pub.error_exit = JpegErrorExit;
    j.err.pub.output_message = JpegMessage;
    jpeg_create_compress(&j.cinfo);
    const bool ok = JpegRun(j);
    jpeg_destroy_compress(&j.cinfo);
    if (ok) out->assign(reinterpret_cast<const char*>(j.buf), j.size);
    else *err = "libjpeg could not encode the image";
    // Freed on success and on failure alike; buf is still null when nothing was allocated.
    free(j.buf);
    return ok;
}

}  // namespace gfx
