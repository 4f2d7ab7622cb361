/*
 * Saves 0xAARRGGBB frames as 8-bit RGB PNG files through libpng. PngWrite opens a ".part" file
 * beside the target, lets WriteTo encode into it, and renames it over the target only after the
 * close succeeds. WriteTo keeps the libpng structures in a PngWriteState whose destructor frees
 * them on every return, including the one after libpng's error handling jumps back to the setjmp.
 */
#include "gfx/png_write.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace gfx {

namespace {

struct PngWriteState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriteState() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

bool WriteTo(FILE* f, const uint32_t* pixels, uint32_t w, uint32_t h) {
    PngWriteState s;
    s.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!s.png) return false;
    s.info = png_create_info_struct(s.png);
    if (!s.info) return false;
    // Allocated before the setjmp, so no object with a destructor is created between it and the
    // libpng calls that may jump back.
    std::vector<uint8_t> row(size_t(w) * 3);
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_init_io(s.png, f);
    png_set_IHDR(s.png, s.info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // zlib level 3 of 9, favouring speed over size.
    png_set_compression_level(s.png, 3);
    png_write_info(s.png, s.info);
    for (uint32_t y = 0; y < h; ++y) {
        const uint32_t* p = pixels + size_t(y) * w;
        for (uint32_t x = 0; x < w; ++x) {
            // The alpha byte is dropped: 0x80123456 becomes the bytes 12 34 56.
            row[x * 3] = uint8_t(p[x] >> 16);
            row[x * 3 + 1] = uint8_t(p[x] >> 8);
            row[x * 3 + 2] = uint8_t(p[x]);
        }
        png_write_row(s.png, row.data());
    }
    png_write_end(s.png, nullptr);
    return true;
}

}  // namespace

bool PngWrite(const std::string& path, const uint32_t* pixels, uint32_t width, uint32_t height,
              std::string* why) {
    const std::string tmp = path + ".part";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        if (why) *why = "cannot create " + tmp;
        return false;
    }
    bool ok = WriteTo(f, pixels, width, height);
    // The file is closed even when encoding failed, and a failed close counts as failure because
    // buffered bytes may not have been written.
    ok = (std::fclose(f) == 0) && ok;
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        // On any failure only the temporary is removed, so an existing file at `path` is left
        // untouched.
        std::remove(tmp.c_str());
        if (why) *why = "cannot write " + path;
    }
    return ok;
}

}  // namespace gfx
