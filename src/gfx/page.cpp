// Page loading, preparation and frame queries.
#include "gfx/page.h"

#include <cmath>

#include "gfx/gfx_device.h"
#include "storage/storage_set.h"

namespace gfx {

namespace {

constexpr size_t kMaxEntryName = 259;

bool DecodeFrom(gl::CGLVirtMemBase& src, bool png, bool loadTrans, PageImage& img) {
    return png ? PngDecode(src, loadTrans, img) : JpegDecode(src, img);
}

}  // namespace

void Page::Free() {
    if (!tiles.cells.empty()) TileTableFree(tiles);
    tiles = TileTable{};
    img.Clear();
    upload = UploadSource{};
    seq = SeqResource();
    font = FontResource();
}

void Page::ImageReady() {
    if (img.kind == PixelKind::kIndexed) PaletteConvert(Device().Converter(), img.palette, 256, devicePalette);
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
    seq = kind == ResourceKind::kSeq ? SeqResource(data, size) : SeqResource();
    font = kind == ResourceKind::kFont ? FontResource(data, size) : FontResource();
}

bool Page::FrameGet(int64_t index, Frame* f) const {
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

UploadFn Page::Uploader() const {
    switch (img.kind) {
    case PixelKind::kIndexed: return UploadIndexed;
    case PixelKind::kRgba: return UploadRgba;
    case PixelKind::kRgbPng:
    case PixelKind::kRgbJpeg: return UploadRgb;
    default: return nullptr;
    }
}

bool PageLoad(Page& page, const std::string& name, const PageLoadOptions& opt, std::string* why) {
    page.Free();
    page.resource.Clear();
    page.resourceKind = ResourceKind::kNone;
    page.drawnThroughDevice = opt.ddrawOut;
    page.generationSeen = Device().Generation() - 1;
    if (opt.loadImg) {
        bool loaded = false;
        std::string undecodable;  // the first image found that did not decode
        for (const char* ext : {".png", ".jpg"}) {
            const std::string entryName = name + ext;
            if (entryName.size() > kMaxEntryName) {
                if (why) *why = "the name \"" + entryName + "\" is too long for an entry";
                return false;
            }
            const bool png = ext[1] == 'p';
            if (opt.imgFromFile) {
                gl::CGLVirtMemFileMap file;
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
    if (!opt.imgFromFile) {
        for (const char* ext : {".seq", ".fnt"}) {
            const std::string entryName = name + ext;
            if (entryName.size() > kMaxEntryName) break;
            if (!gl::TheStorageSet().EntryOpen(page.resource, entryName.c_str(), true)) continue;
            page.ResourceSet(ext[1] == 's' ? ResourceKind::kSeq : ResourceKind::kFont, page.resource.data,
                             page.resource.size);
            break;
        }
    }
    return true;
}

bool FrameTransCheck(const Page& page, const Frame& f, float x, float y) {
    if (!(f.left <= x && x < f.right && f.top <= y && y < f.bottom)) return false;
    const int64_t ix = std::lround(x - f.left), iy = std::lround(y - f.top);
    const int64_t px = int64_t(f.srcX) + ix, py = int64_t(f.srcY) + iy;
    if (px < 0 || py < 0 || px > INT32_MAX || py > INT32_MAX) return false;
    return page.img.MaskBit(uint32_t(px), uint32_t(py));
}

}  // namespace gfx
