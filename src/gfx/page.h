// Pages: one decoded image plus an optional sequence or font resource read
// in place from its storage entry. Pages keep their pixels for their whole
// life; textures are made tile by tile when they are drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "gfx/page_image.h"
#include "gfx/page_resources.h"
#include "gfx/pixel_convert.h"
#include "gfx/tile_table.h"
#include "storage/storage.h"

namespace gfx {

enum class ResourceKind : uint8_t { kSeq = 0, kFont = 1, kNone = 2 };

constexpr uint32_t kOModeCopy = 0;
constexpr uint32_t kOModeAlpha = 1;

struct Page {
    PageImage img;
    TileTable tiles;
    bool drawnThroughDevice = true;  // without it no tile table exists
    gl::CGLFileStorage2Entry resource;
    ResourceKind resourceKind = ResourceKind::kNone;
    SeqResource seq;
    FontResource font;
    uint32_t devicePalette[256] = {};
    uint32_t generationSeen = 0;
    UploadSource upload;

    Page() = default;
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;
    ~Page() { Free(); }

    uint32_t Width() const { return img.width; }
    uint32_t Height() const { return img.height; }
    // Releases tiles, pixels and mask and forgets the resource bytes.
    void Free();
    // After the image was decoded: converts the palette, builds the tile
    // table (when drawn through the device) and points the uploads at the
    // pixels.
    void ImageReady();
    // Reads `data` as the page's sequence or font resource.
    void ResourceSet(ResourceKind kind, const uint8_t* data, size_t size);
    // OModeAlpha for indexed pages with a transparency chunk, else OModeCopy.
    uint32_t DefaultMode() const { return img.transparent ? kOModeAlpha : kOModeCopy; }
    // The frame of the sequence at `index`; false when there is none.
    bool FrameGet(int64_t index, Frame* f) const;
    // Run before each draw: a new display generation makes every tile
    // non-resident and converts the palette again.
    void Prepare();
    // The converter that fits the pixel kind, with `upload` as its context.
    UploadFn Uploader() const;
    // Shrinks `f` to the part of its source rectangle that holds texels
    // with alpha, with one texel to spare on every side (filtering reads
    // neighbours). Only for drawing that discards texels of alpha 0: what
    // is cut off would never show. False when no texel of the frame has
    // alpha (nothing of it can show). RGBA pages only; other kinds and
    // frames leave `f` as it is.
    bool FrameTrim(Frame* f) const;

private:
    // Trimmed source rectangles by frame source rectangle (RGBA pages),
    // found on first use; the pixels never change after ImageReady.
    mutable std::unordered_map<uint64_t, uint64_t> trims_;
};

struct PageLoadOptions {
    bool loadTrans = false;
    bool loadImg = true;
    bool imgFromFile = false;
    bool ddrawOut = true;
    // Opens an image entry from a script's own storage instead of the set.
    std::function<bool(const char* name, gl::CGLFileStorage2Entry& entry)> custOpen;
};

// Loads `name`: the image from "%s.png" or else "%s.jpg", then the resource
// "%s.seq" or else "%s.fnt" from the storage set. False when an image was
// wanted and none decoded; `why` then names the entry and the reason.
bool PageLoad(Page& page, const std::string& name, const PageLoadOptions& opt,
              std::string* why = nullptr);

// The transparency hit tests of frames; false without a mask.
bool FrameTransCheck(const Page& page, const Frame& f, float x, float y);

}  // namespace gfx
