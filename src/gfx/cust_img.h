// Images composed in software from page pixels: a 32-bit image with alpha
// (DDraw.CustImgType) and a 24-bit opaque one that can also be saved as a
// BMP file (CustImg.ImgType). Both are drawn like a page rectangle through
// the display's texture cache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/page.h"
#include "gfx/tile_table.h"

namespace gfx {

// Largest side the custom images accept.
constexpr uint32_t kMaxCustImgSide = 16384;

// "Over" with destination alpha. Values are red << 24 | green << 16 |
// blue << 8 | alpha.
uint32_t Blend32(uint32_t dst, uint32_t src);
// Onto an opaque 24-bit pixel (three bytes red, green, blue).
void Blend24(uint8_t* dst, uint32_t src);

// A custom image on the display: the tile table of its pixels (texture
// slots are taken and filled by the draws that need them) and what the
// uploads read. The slots point back into the table, so it never moves.
struct CustImgTiles {
    TileTable tiles;
    bool built = false;
    UploadSource upload;

    CustImgTiles() = default;
    CustImgTiles(const CustImgTiles&) = delete;
    CustImgTiles& operator=(const CustImgTiles&) = delete;
    ~CustImgTiles() { Free(); }

    // Drops the table and points the uploads at new pixels.
    void Reset(const uint8_t* pixels, uint32_t w, uint32_t h, uint32_t pitch);
    void Free();
    // First call builds the table; later calls make every tile
    // non-resident so the next draw uploads the pixels again.
    void Ready();
    // Queues the image rectangle on the display (mode 0..14 by its setup as
    // if every capability were present); nothing while the device's
    // resources are lost or before the table is built.
    void Draw(float l, float t, float r, float b, int32_t sx, int32_t sy, uint32_t mode, uint32_t color,
              UploadFn uploadFn);
};

struct CustImage32 {
    uint32_t width = 0;
    uint32_t height = 0;
    std::unique_ptr<uint32_t[]> pixels;
    CustImgTiles screen;  // uploaded through UploadCustImg

    CustImage32() = default;
    CustImage32(const CustImage32&) = delete;
    CustImage32& operator=(const CustImage32&) = delete;
    ~CustImage32() { Free(); }

    // Frees old pixels and tiles, allocates w x h pixels (not cleared).
    bool Create(uint32_t w, uint32_t h);
    void Free();
    // First call builds the tile table; later calls make every tile
    // non-resident so the next draw uploads the changed pixels.
    void Ready() { screen.Ready(); }
    void Fill(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t value);
    // Copies the page rectangle read at (sx, sy) into (l, t, r, b); only
    // indexed and JPEG pages have pixels these images take.
    void PageOut(const Page& page, int32_t l, int32_t t, int32_t r, int32_t b, int32_t sx, int32_t sy,
                 bool blend);
    void FrameOut(const Page& page, const Frame& f, int32_t x, int32_t y, bool blend);
    void Draw(float l, float t, float r, float b, int32_t sx, int32_t sy, uint32_t mode, uint32_t color);
};

struct CustImage24 {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0;
    std::unique_ptr<uint8_t[]> pixels;
    // Bumped by everything that writes pixels (Make, Free, RectFill and the
    // frame and scaled copies below); the draw re-uploads when it differs
    // from the count its textures hold.
    uint64_t changes = 0;
    uint64_t changesOnScreen = 0;
    CustImgTiles screen;  // uploaded through UploadRgb: opaque pixels

    bool Make(uint32_t w, uint32_t h);  // cleared to black
    void Free();
    // Brings the textures in line with the pixels: builds the tile table on
    // first use, drops the tiles when the pixels changed since.
    void ScreenReady();
    // ScreenReady, then the image rectangle on the display like
    // CustImage32::Draw; an image without pixels draws nothing.
    void Draw(float l, float t, float r, float b, int32_t sx, int32_t sy, uint32_t mode, uint32_t color);
    uint8_t* Pixel(uint32_t x, uint32_t y) { return pixels.get() + size_t(y) * stride + x * 3; }
    void RectFill(int32_t l, int32_t t, int32_t r, int32_t b, uint32_t color);
    // The BMP file: 54 header bytes, rows bottom-up, blue-green-red, padded.
    std::string BmpBytes() const;
};

// A frame of an indexed page into the 24-bit image.
void CustImgFrameDraw(CustImage24& img, const Page& page, const Frame& f, int32_t x, int32_t y,
                      bool blend);
// Nearest-neighbour scaled copy of an indexed page's source rectangle onto
// the target rectangle, blended; reads and writes stay inside both images.
void CustImgScaledCopy(CustImage24& img, const Page& page, int32_t l, int32_t t, int32_t r, int32_t b,
                       int32_t sl, int32_t st, int32_t sr, int32_t sb);

}  // namespace gfx
