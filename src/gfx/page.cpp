// Page loading, preparation and frame queries.
#include "gfx/page.h"

#include <algorithm>
#include <cmath>

#include "gfx/font_ft.h"
#include "gfx/gfx_device.h"
#include "gfx/render_target.h"
#include "storage/storage_set.h"

namespace gfx {

namespace {

// The longest entry name, extension included, that PageLoad tries. An image name past it fails the
// load with a reason, while a resource name past it only ends the resource search.
constexpr size_t kMaxEntryName = 259;

// Picks the decoder by extension, and only PngDecode takes loadTrans. Both decoders read through
// the CGLVirtMemBase base, so a file map and a storage entry decode the same way.
bool DecodeFrom(gl::CGLVirtMemBase& src, bool png, bool loadTrans, PageImage& img) {
    return png ? PngDecode(src, loadTrans, img) : JpegDecode(src, img);
}

}  // namespace

// Also run at the start of PageLoad, when its image fails to load, and from the destructor. The
// resource entry itself is not cleared here; PageLoad clears it after this call.
void Page::Free() {
    TargetForget(this);
    if (!tiles.cells.empty()) TileTableFree(tiles);
    tiles = TileTable{};
    img.Clear();
    upload = UploadSource{};
    seq = SeqResource();
    font = FontResource();
    RtFontForget(this);
    trims_.clear();
}

// upload takes raw pointers into img's pixels and palette, so it stays valid only until img is
// cleared, and Free resets it. trims_ is emptied because its boxes describe the previous pixels.
void Page::ImageReady() {
    trims_.clear();
    if (img.kind == PixelKind::kIndexed) PaletteConvert(Device().Converter(), img.palette, 256, devicePalette);
    // Without device drawing the table stays empty, and SetupRectDraw then draws nothing for this
    // page.
    if (drawnThroughDevice) TileTableBuild(tiles, img.width, img.height);
    upload = UploadSource{};
    upload.pixels = img.pixels.get();
    upload.width = img.width;
    upload.height = img.height;
    upload.pitch = img.stride;
    upload.palette = img.palette;
    upload.devicePalette = devicePalette;
    upload.transparent = img.transparent;
}

void Page::ResourceSet(ResourceKind kind, const uint8_t* data, size_t size) {
    resourceKind = kind;
    // kind chooses which of seq and font is built from data, and the other is reset. At most one
    // of them therefore holds a resource, and kNone empties both.
    seq = kind == ResourceKind::kSeq ? SeqResource(data, size) : SeqResource();
    font = kind == ResourceKind::kFont ? FontResource(data, size) : FontResource();
}

bool Page::FrameGet(int64_t index, Frame* f) const {
    // Out-of-range indices are refused rather than truncated: -1 cast to uint32_t would otherwise
    // ask for frame 4294967295.
    if (index < 0 || index > int64_t(UINT32_MAX)) return false;
    return seq.FrameGet(uint32_t(index), f);
}

void Page::Prepare() {
    const uint32_t gen = Device().Generation();
    if (generationSeen == gen) return;
    if (!tiles.cells.empty()) TileTableDrop(tiles);
    if (img.kind == PixelKind::kIndexed) PaletteConvert(Device().Converter(), img.palette, 256, devicePalette);
    generationSeen = gen;
}

bool Page::FrameTrim(Frame* f) const {
    if (img.kind != PixelKind::kRgba || !img.pixels) return true;
    const int32_t w = f->Width(), h = f->Height();
    // Empty frames and sides above 65535 are left untrimmed, because the key and the box keep each
    // value in 16 bits.
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) return true;
    // Example: srcX 10, srcY 20, w 32 and h 16 give 10 | 20 << 16 | 32 << 32 | 16 << 48.
    const uint64_t key = uint64_t(f->srcX) | uint64_t(f->srcY) << 16 | uint64_t(w) << 32 | uint64_t(h) << 48;
    auto it = trims_.find(key);
    if (it == trims_.end()) {
        // Offsets of the first and one past the last columns and rows with
        // alpha inside the frame, widened by a texel; 0, 0, 0, 0 when none.
        const uint32_t x0 = f->srcX, y0 = f->srcY;
        // Clipped to the image, so a frame reaching past its edge reads no texel outside it.
        const uint32_t x1 = std::min<uint32_t>(x0 + uint32_t(w), img.width);
        const uint32_t y1 = std::min<uint32_t>(y0 + uint32_t(h), img.height);
        uint32_t l = UINT32_MAX, t = UINT32_MAX, r = 0, b = 0;
        for (uint32_t y = y0; y < y1; ++y) {
            const uint8_t* row = img.Row(y);
            for (uint32_t x = x0; x < x1; ++x) {
                if (row[size_t(x) * 4 + 3] == 0) continue;
                l = std::min(l, x), r = std::max(r, x + 1);
                t = std::min(t, y), b = std::max(b, y + 1);
            }
        }
        uint64_t box = 0;
        if (l != UINT32_MAX) {
            // Example: with x0 10, w 32 and alpha in columns 14 to 19, l is 14 and r is 20. That
            // gives bl 3 and br min(11, 32) = 11, which is the six columns plus one spare on each
            // side.
            const uint64_t bl = l > x0 ? l - 1 - x0 : 0, bt = t > y0 ? t - 1 - y0 : 0;
            const uint64_t br = std::min<uint64_t>(r + 1 - x0, uint64_t(w));
            const uint64_t bb = std::min<uint64_t>(b + 1 - y0, uint64_t(h));
            // A frame with any alpha has a br of at least 1, so its box is never 0; 0 can only
            // mean no alpha.
            box = bl | bt << 16 | br << 32 | bb << 48;
        }
        // Empty results are cached too, so a fully clear frame is scanned only once.
        it = trims_.emplace(key, box).first;
    }
    const uint64_t box = it->second;
    if (box == 0) return false;
    const int32_t bl = int32_t(box & 0xFFFF), bt = int32_t(box >> 16 & 0xFFFF);
    const int32_t br = int32_t(box >> 32 & 0xFFFF), bb = int32_t(box >> 48);
    const int32_t left = f->left, top = f->top;
    // Destination and source move by the same offsets, which keeps each texel on the same screen
    // pixel.
    f->left = int16_t(left + bl), f->right = int16_t(left + br);
    f->top = int16_t(top + bt), f->bottom = int16_t(top + bb);
    f->srcX = uint16_t(f->srcX + bl), f->srcY = uint16_t(f->srcY + bt);
    return true;
}

UploadFn Page::Uploader() const {
    // kRgbPng and kRgbJpeg share UploadRgb, and any other kind gives nullptr.
    switch (img.kind) {
    case PixelKind::kIndexed: return UploadIndexed;
    case PixelKind::kRgba: return UploadRgba;
    case PixelKind::kRgbPng:
    case PixelKind::kRgbJpeg: return UploadRgb;
    default: return nullptr;
    }
}

bool PageLoad(Page& page, const std::string& name, const PageLoadOptions& opt, std::string* why) {
    // Everything of the old page goes first, so even with loadImg false its previous image is
    // gone.
    page.Free();
    page.resource.Clear();
    page.resourceKind = ResourceKind::kNone;
    page.drawnThroughDevice = opt.ddrawOut;
    // This is uint32_t arithmetic: at generation 0 it wraps to UINT32_MAX. Either way it differs
    // from the current generation, so the first Prepare after a load always redoes the palette and
    // tiles.
    page.generationSeen = Device().Generation() - 1;
    if (opt.loadImg) {
        bool loaded = false;
        std::string undecodable;  // the first image found that did not decode
        for (const char* ext : {".png", ".jpg"}) {
            const std::string entryName = name + ext;
            // Both image extensions have four characters, so this check already fails on .png,
            // before anything is opened.
            if (entryName.size() > kMaxEntryName) {
                if (why) *why = "the name \"" + entryName + "\" is too long for an entry";
                return false;
            }
            const bool png = ext[1] == 'p';
            if (opt.imgFromFile) {
                gl::CGLVirtMemFileMap file;
                // A missing entry moves on to .jpg and does not count as undecodable.
                if (!sl::FileMapOpen(file, entryName)) continue;
                loaded = DecodeFrom(file, png, opt.loadTrans, page.img);
            } else {
                gl::CGLFileStorage2Entry entry;
                const bool opened = opt.custOpen ? opt.custOpen(entryName.c_str(), entry)
                                                 : gl::TheStorageSet().EntryOpen(entry, entryName.c_str(), true);
                if (!opened) continue;
                loaded = DecodeFrom(entry, png, opt.loadTrans, page.img);
            }
            if (loaded) break;
            // Only the first name that was found but did not decode is kept, and why reports it
            // ahead of "not found".
            if (undecodable.empty()) undecodable = entryName;
        }
        if (!loaded) {
            if (why) {
                const char* where = opt.imgFromFile ? "as a file in the current folder"
                                    : opt.custOpen  ? "in the given storage"
                                                    : "in the storages";
                *why = !undecodable.empty()
                           ? "\"" + undecodable + "\" was found but is not an image that can be decoded"
                           : "no image \"" + name + ".png\" or \"" + name + ".jpg\" " + where;
            }
            page.Free();
            return false;
        }
        page.ImageReady();
    }
    // Resources come only from the storage set: never with imgFromFile, and custOpen is not used
    // for them.
    if (!opt.imgFromFile) {
        for (const char* ext : {".seq", ".fnt"}) {
            const std::string entryName = name + ext;
            // Only reachable with loadImg false, since the extensions have the same length. The
            // page then loads without a resource.
            if (entryName.size() > kMaxEntryName) break;
            if (!gl::TheStorageSet().EntryOpen(page.resource, entryName.c_str(), true)) continue;
            // .seq is tried first; an ext[1] of 's' marks it, and anything else is taken as a
            // font.
            page.ResourceSet(ext[1] == 's' ? ResourceKind::kSeq : ResourceKind::kFont, page.resource.data,
                             page.resource.size);
            break;
        }
    }
    return true;
}

bool FrameTransCheck(const Page& page, const Frame& f, float x, float y) {
    if (!(f.left <= x && x < f.right && f.top <= y && y < f.bottom)) return false;
    // Offsets are rounded to the nearest texel, so an x - left of 4.6 hits column 5 of the frame.
    const int64_t ix = std::lround(x - f.left), iy = std::lround(y - f.top);
    const int64_t px = int64_t(f.srcX) + ix, py = int64_t(f.srcY) + iy;
    if (px < 0 || py < 0 || px > INT32_MAX || py > INT32_MAX) return false;
    return page.img.MaskBit(uint32_t(px), uint32_t(py));
}

}  // namespace gfx
