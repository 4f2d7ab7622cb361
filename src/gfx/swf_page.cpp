// Flash pages: finding and starting the movie, frame stepping and drawing.
#include "gfx/swf_page.h"

#include <cmath>
#include <new>

#include <sys/stat.h>

#include "gfx/gfx_device.h"
#include "platform/paths.h"
#include "storage/file_map.h"

namespace gfx {

bool SwfContainer::MovieLoad(const std::string& path, std::string* why) {
    gl::CGLVirtMemFileMap file;
    if (!sl::FileMapOpen(file, path)) {
        // An empty file cannot be mapped, but it is a movie file all the
        // same: a damaged one, not a missing one.
        struct stat st;
        *why = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? "damaged movie: the file is empty"
                                                                   : kSwfNotFound;
        return false;
    }
    uintptr_t cookie = 0;
    // An empty mapping is not locked; data stays null, so the read counts as failed and is
    // reported as an empty file.
    const uint8_t* data = file.Size() ? file.Lock(0, file.Size(), &cookie) : nullptr;
    try {
        auto m = std::make_unique<swf::Movie>();
        swf::ReadError err;
        const bool ok = data && swf::MovieRead(data, file.Size(), *m, &err);
        // Unlocked as soon as reading ends; nulling data keeps the handler below from unlocking
        // twice.
        if (data) file.Unlock(cookie);
        data = nullptr;
        if (!ok) {
            *why = "damaged movie: " + (err.what.empty() ? std::string("the file is empty") : err.what);
            return false;
        }
        // The movie is stored before the renderer is made, since the renderer keeps a reference to
        // *movie.
        movie = std::move(m);
        renderer = std::make_unique<swf::Renderer>(*movie);
    } catch (const std::bad_alloc&) {
        if (data) file.Unlock(cookie);
        // Running out of memory while making the renderer drops the movie too, leaving the
        // container empty.
        movie.reset();
        *why = kSwfOutOfMemory;
        return false;
    }
    return true;
}

void SwfContainer::FrameShow(uint32_t frame) {
    if (!renderer || !pixels) return;
    renderer->Render(frame, pixels.get(), width, height);
    dirty = true;
}

bool SwfPage::Create(const std::string& exeDir, const std::string& name, uint32_t w, uint32_t h, float fSpeed,
                     bool bLooped, uint32_t from, uint32_t to, std::string* why) {
    // Old state goes first, so any failure below leaves the page unloaded.
    Free();
    position = 0;
    current = -1;
    playing = false;
    if (w > kMaxSwfPageSide || h > kMaxSwfPageSide) {
        *why = "page too large";
        return false;
    }
    auto c = std::make_unique<SwfContainer>();
    c->width = w;
    c->height = h;
    c->pixels.reset(new (std::nothrow) uint8_t[size_t(w) * h * 4 + 4]);
    if (!c->pixels) {
        *why = kSwfOutOfMemory;
        return false;
    }
    // A new container makes every page upload its textures again.
    Device().GenerationLower();
    std::string path;
    bool found = false;
    // Beside the executable, beside the game's storages (a game run as a
    // folder or installed apart from the engine), in the current folder.
    const std::string& dataDir = platform::GameDataDirGet();
    // Up to three candidates in order; empty ones are skipped, and the data folder is skipped when
    // it equals exeDir so one file is not tried twice.
    for (const std::string& candidate :
         {exeDir.empty() ? std::string() : exeDir + name + ".swf",
          dataDir.empty() || dataDir == exeDir ? std::string() : dataDir + name + ".swf", name + ".swf"}) {
        if (candidate.empty()) continue;
        if (c->MovieLoad(candidate, why)) {
            found = true;
            break;
        }
        // A movie that exists but cannot be played ends the search.
        if (*why != kSwfNotFound) return false;
    }
    if (!found) return false;
    // The movie starts stopped at frame 0, drawn.
    try {
        c->FrameShow(0);
    } catch (const std::bad_alloc&) {
        *why = kSwfOutOfMemory;
        return false;
    }
    container = std::move(c);
    lastFrame = container->FrameCount() - 1;
    width = w;
    height = h;
    TileTableBuild(tiles, w, h);
    // One behind the device's generation, so the first Render drops the tiles and uploads them.
    generationSeen = Device().Generation() - 1;
    upload = UploadSource{};
    upload.pixels = container->pixels.get();
    upload.width = w;
    upload.height = h;
    upload.pitch = w * 4;
    speed = fSpeed;
    looped = bLooped;
    first = std::min(from, lastFrame);
    final = std::min(to, lastFrame);
    loaded = true;
    return true;
}

void SwfPage::Cycle(uint32_t dt) {
    if (!loaded || !playing) return;
    // position counts frames and speed is per millisecond: speed 0.03 with dt 100 adds 3 frames,
    // and a negative speed plays backward.
    position += speed * float(dt);
    const double f = std::trunc(double(position));
    uint32_t frame;
    // Outside first..final (NaN fails this test too), a looped movie wraps to the end it started
    // from and an unlooped one stops at the end it was heading for.
    if (!(f >= double(first) && f <= double(final))) {
        if (looped) {
            frame = speed > 0 ? first : final;
        } else {
            frame = speed > 0 ? final : first;
            playing = false;
        }
        position = float(frame);
    } else {
        frame = uint32_t(f);
    }
    // Redrawn only when the frame changes, so uploads follow real changes.
    if (int64_t(frame) != current) {
        current = int32_t(frame);
        container->FrameShow(frame);
    }
}

void SwfPage::Render(float x, float y, uint32_t mode, uint32_t color) {
    if (!loaded) return;
    GfxDevice& dev = Device();
    // After a redraw or a new device generation the tiles are dropped, and ImageEmit uploads them
    // again from `upload`.
    if (dev.Generation() != generationSeen || container->dirty) {
        container->dirty = false;
        generationSeen = dev.Generation();
        TileTableDrop(tiles);
    }
    if (!dev.Exists() || dev.ResourcesLost() || tiles.cells.empty()) return;
    const int setup = OutputModeSetup(mode, color, dev.CapModulate(), dev.CapAddOne());
    // A negative setup means the mode cannot be drawn on this device.
    if (setup < 0) return;
    dev.ImageEmit(tiles, x, y, x + float(width), y + float(height), 0, 0, setup, OutputModeColor(mode, color),
                  UploadFlash, &upload);
}

void SwfPage::Play(bool bLooped, uint32_t start) {
    if (!loaded) return;
    // Only the position changes; a frame is drawn at the next Cycle that reaches a new one.
    position = float(start);
    looped = bLooped;
    playing = true;
}

void SwfPage::Stop() {
    if (loaded) playing = false;
}

void SwfPage::Free() {
    if (!tiles.cells.empty()) TileTableFree(tiles);
    tiles = TileTable{};
    upload = UploadSource{};
    container.reset();
    loaded = false;
}

std::string SwfExeDir() {
    const std::string exe = platform::ExecutablePath();
    const size_t slash = exe.rfind('/');
    // The slash is kept so a file name can be appended directly.
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

}  // namespace gfx
