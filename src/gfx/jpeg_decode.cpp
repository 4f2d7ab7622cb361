// JPEG pages decoded from memory through libjpeg-turbo. The error manager
// jumps back out of the decode instead of ending the process, and libjpeg's
// messages are not printed.
#include <cstdio>  // jpeglib.h needs FILE
#include <csetjmp>
#include <new>

#include <jpeglib.h>

#include "gfx/page_image.h"

namespace gfx {

namespace {

// libjpeg's working memory for one decode (coefficient buffers of
// progressive images): enough for 4:4:4 images of about 9 400 x 9 400.
constexpr long kJpegWorkMemory = 512L << 20;

struct ErrorManager {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void ErrorExit(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
void OutputMessage(j_common_ptr) {}

// Locals that live across the setjmp are kept in this caller-owned record.
struct Decode {
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    const uint8_t* data = nullptr;
    size_t size = 0;
    PageImage* out = nullptr;
    bool outOfMemory = false;
};

bool Run(Decode& d) {
    if (setjmp(d.err.jump)) return false;
    jpeg_mem_src(&d.cinfo, d.data, static_cast<unsigned long>(d.size));
    jpeg_read_header(&d.cinfo, TRUE);
    // libjpeg-turbo would expand grey to RGB; pages take colour JPEGs only.
    if (d.cinfo.num_components != 3) return false;
    // Sizes a page cannot take are refused before libjpeg sets up its
    // buffers for them: a few header bytes could otherwise ask for gigabytes.
    if (!PageImage::SizeValid(d.cinfo.image_width, d.cinfo.image_height)) return false;
    d.cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d.cinfo);
    // Only 8-bit RGB output is taken: greyscale JPEGs do not load.
    if (d.cinfo.output_components != 3 || d.cinfo.data_precision != 8) return false;
    PageImage& img = *d.out;
    if (!img.Allocate(PixelKind::kRgbJpeg, d.cinfo.output_width, d.cinfo.output_height)) {
        d.outOfMemory = PageImage::SizeValid(d.cinfo.output_width, d.cinfo.output_height);
        return false;
    }
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        JSAMPROW row = img.pixels.get() + size_t(d.cinfo.output_scanline) * img.stride;
        jpeg_read_scanlines(&d.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

}  // namespace

bool JpegDecode(gl::CGLVirtMemBase& src, PageImage& out) {
    out.Clear();
    Decode d;
    d.out = &out;
    d.size = src.Size();
    if (d.size == 0) return false;
    uintptr_t cookie = 0;
    d.data = src.Lock(0, d.size, &cookie);
    if (!d.data) return false;
    d.cinfo.err = jpeg_std_error(&d.err.pub);
    d.err.pub.error_exit = ErrorExit;
    d.err.pub.output_message = OutputMessage;
    jpeg_create_decompress(&d.cinfo);
    // Progressive and multi-scan images keep every coefficient of the image
    // while decoding; with no backing store, an image that needs more than
    // this fails to load instead of taking the machine's memory.
    d.cinfo.mem->max_memory_to_use = kJpegWorkMemory;
    const bool ok = Run(d);
    jpeg_destroy_decompress(&d.cinfo);
    src.Unlock(cookie);
    if (!ok) out.Clear();
    if (d.outOfMemory) throw std::bad_alloc();
    return ok;
}

}  // namespace gfx
