/*
 * Drives rendering through a single GfxDevice that wraps a RenderBackend. Create resets all state,
 * picks display and texture formats in PresentSetup, resets the backend and builds the shared
 * resources. FrameBegin checks the backend's status each frame, releasing or rebuilding resources
 * after a loss, then resets the transform and clip stacks and begins a scene. FrameEnd flushes,
 * ends the scene, runs the frame hook and presents. While `resourcesLost_` is set, frames and
 * viewport changes are skipped, and ModeSwitch rebuilds everything when the display mode changes.
 */
#include "gfx/gfx_device.h"
#include "gfx/render_target.h"

#include <algorithm>

#include "gfx/soft/soft_backend.h"
#include "platform/video.h"

namespace gfx {

namespace {

// The row's order sets the preference: the first display format the backend accepts wins.
bool DisplayPasses(const RenderBackend& b, const DepthFormatRow& row, PixelFormat* display) {
    for (int i = 0; i < row.displayCount; ++i) {
        if (b.DisplayFormatOk(row.display[i])) {
            *display = row.display[i];
            return true;
        }
    }
    return false;
}

bool TexturePasses(const RenderBackend& b, const DepthFormatRow& row, PixelFormat display,
                   PixelFormat* texture) {
    for (int i = 0; i < row.textureCount; ++i) {
        if (b.TextureFormatOk(display, row.texture[i])) {
            *texture = row.texture[i];
            return true;
        }
    }
    return false;
}

}  // namespace

GfxDevice& Device() {
    // One device exists for the whole program.
    static GfxDevice d;
    return d;
}

GfxDevice::GfxDevice() {
    // Both stacks start with one entry, so back() is always valid.
    trans_.emplace_back();
    clip_.push_back({{0, 0, int32_t(kScreenW), int32_t(kScreenH)}});
}

GfxDevice::~GfxDevice() { Release(); }

bool GfxDevice::Create(std::unique_ptr<RenderBackend> backend, DisplayWindow* window,
                       const DeviceConfig& config) {
    Release();
    flags_ = 0;
    slots_.clear();
    slotLimit_ = 0;
    slotsTouched_ = 0;
    // This stays set until ResourcesCreate succeeds; after a failed Create, FrameBegin keeps
    // retrying.
    resourcesLost_ = true;  // until the resources exist
    cacheEpoch_ = 0;
    quadsInBuffer_ = 0;
    deviceGeneration_ = 0;
    frames_ = 0;
    ownsWindowStyle_ = config.ownsWindowStyle;
    growthFactor_ = config.growthFactor;
    window_ = window;
    backend_ = std::move(backend);
    if (!backend_) return false;
    if (config.linearFilter) flags_ |= kDevLinearFilter;
    if (config.fullScreen) flags_ |= kDevFullScreen;
    requestedDepth_ = config.depth;
    created_ = false;
    // Formats must be chosen first, because Reset takes `present_`.
    if (!PresentSetup()) return false;
    if (!backend_->Reset(present_)) return false;
    created_ = true;
    const BackendCaps caps = backend_->Caps();
    if (caps.modulate) flags_ |= kDevCapModulate;
    if (caps.addOne) flags_ |= kDevCapAddOne;
    ConverterRebuild();
    if (!ResourcesCreate()) return false;
    if (ownsWindowStyle_ && window_) window_->Place(FullScreen());
    return true;
}

void GfxDevice::Release() {
    if (!backend_) return;
    ResourcesRelease();
    slots_.clear();
    batch_.clear();
    backend_.reset();
    created_ = false;
    inScene_ = false;
}

bool GfxDevice::PresentSetup() {
    present_.windowed = !FullScreen();
    // Windowed or full screen, frames wait for the display unless the
    // unlimited loop is asked for.
    present_.vsync = platform::VsyncWanted();
    PixelFormat display = PixelFormat::kUnknown, texture = PixelFormat::kUnknown;
    bool ok = false;
    // Full screen uses the row of the requested depth. Windowed mode must use the desktop format
    // and searches every row that lists it, then checks only that row's textures.
    if (FullScreen()) {
        const DepthFormatRow* row = DepthFormatsFor(requestedDepth_);
        ok = row && DisplayPasses(*backend_, *row, &display) &&
             TexturePasses(*backend_, *row, display, &texture);
    } else {
        display = backend_->DesktopFormat();
        int n = 0;
        const DepthFormatRow* rows = DepthFormats(&n);
        for (int r = 0; r < n && !ok; ++r) {
            for (int i = 0; i < rows[r].displayCount; ++i) {
                if (rows[r].display[i] == display) {
                    ok = TexturePasses(*backend_, rows[r], display, &texture);
                    break;
                }
            }
        }
    }
    if (!ok) return false;
    present_.backBufferFormat = display;
    textureFormat_ = texture;
    ++deviceGeneration_;
    return true;
}

void GfxDevice::ConverterRebuild() { ConverterBuild(converter_, textureFormat_); }

bool GfxDevice::ResourcesCreate() {
    ResourcesRelease();
    cacheEpoch_ = 0;
    quadsInBuffer_ = 0;
    // Each quad is two triangles over four vertices, e.g. quad 1 gives 4,5,6,6,7,4. The indices
    // are 16-bit, so kBatchQuads * 4 must not exceed 65536.
    std::vector<uint16_t> indices(kBatchQuads * 6);
    for (uint32_t q = 0; q < kBatchQuads; ++q) {
        const uint16_t b = uint16_t(4 * q);
        const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2),
                                 uint16_t(b + 3), b};
        for (int i = 0; i < 6; ++i) indices[q * 6 + i] = six[i];
    }
    if (!backend_->IndexBufferCreate(indices.data(), uint32_t(indices.size()))) return false;
    if (!backend_->VertexBufferCreate(kBatchQuads * 4)) return false;
    if (!backend_->StagingCreate(textureFormat_)) return false;
    backend_->ViewportSet(0, 0, kScreenW, kScreenH);
    backend_->FilterSet(flags_ & kDevLinearFilter);
    flags_ |= kDevStateBlocks;
    // With no setup current, the next draw sets its state again.
    currentSetup_ = kNoSetup;
    resourcesLost_ = false;
    return true;
}

void GfxDevice::ResourcesRelease() {
    if (backend_) {
        for (TextureSlot& s : slots_) {
            // Owners are told their texture is gone, so it is uploaded again later.
            if (s.owner) *s.owner = kNotResident;
            backend_->TextureRelease(s.texture);
        }
        backend_->IndexBufferRelease();
        backend_->StagingRelease();
        backend_->VertexBufferRelease();
        backend_->TextureBind(0);
    }
    slots_.clear();
    batch_.clear();
    currentTexture_ = 0;
    flags_ &= ~kDevStateBlocks;
    resourcesLost_ = true;
}

void GfxDevice::FrameBegin() {
    if (!backend_) return;
    // The slot limit only grows. growthFactor_ is in 1/1024, e.g. 1536 with 100 slots touched
    // gives 150.
    slotLimit_ = std::max(slotLimit_, uint32_t((uint64_t(growthFactor_) * slotsTouched_) >> 10));
    slotsTouched_ = 0;
    switch (backend_->Status()) {
    case DeviceStatus::kLost:
        // A lost device releases its resources once and then waits.
        if (!resourcesLost_) ResourcesRelease();
        break;
    case DeviceStatus::kOk:
        if (!resourcesLost_) break;
        // Resources lost on a working device (a failed creation or mode
        // switch): try again as after a reset, every frame until it works.
        [[fallthrough]];
    case DeviceStatus::kNotReset:
        ResourcesRelease();
        if (!FullScreen()) present_.backBufferFormat = backend_->DesktopFormat();
        // If the reset fails, the resources stay lost and the reset is tried again next frame.
        if (backend_->Reset(present_)) {
            ConverterRebuild();
            ResourcesCreate();
        }
        break;
    }
    if (resourcesLost_) return;
    trans_.assign(1, Matrix());
    clip_.assign(1, {{0, 0, int32_t(kScreenW), int32_t(kScreenH)}});
    ViewportApply();
    backend_->SceneBegin();
    inScene_ = true;
}

void GfxDevice::FrameEnd() {
    if (!backend_ || resourcesLost_) return;
    TargetEnd();  // a target left open ends with the frame
    BatchFlush();
    ++cacheEpoch_;
    quadsInBuffer_ = 0;
    currentSetup_ = kNoSetup;
    currentTexture_ = 0;
    backend_->SceneEnd();
    inScene_ = false;
    ++frames_;
    // The hook runs after the scene ends and before presenting, so it sees the finished frame.
    if (frameHook_) frameHook_(*backend_);
    backend_->Present();
}

void GfxDevice::ViewportSet(int32_t l, int32_t t, int32_t r, int32_t b) {
    if (!backend_ || resourcesLost_) return;
    BatchFlush();
    // The edges are turned into origin and size.
    backend_->ViewportSet(l, t, r - l, b - t);
}

void GfxDevice::ViewportApply() {
    const int32_t* c = clip_.back().r;
    ViewportSet(c[0], c[1], c[2], c[3]);
}

void GfxDevice::ModeSwitch(bool fullScreen, uint32_t depth) {
    if (!backend_) return;
    uint32_t sw = 0, sh = 0;
    // Windowed mode is refused when the desktop is smaller than the frame.
    if (!fullScreen && window_ && window_->ScreenSize(&sw, &sh) && (sw < kScreenW || sh < kScreenH)) {
        fullScreen = true;
    }
    // A depth change matters only in full screen.
    const bool switchNeeded = fullScreen != FullScreen() ||
                              (depth != 0 && depth != requestedDepth_ && fullScreen);
    if (depth != 0) requestedDepth_ = depth;
    if (fullScreen) {
        flags_ |= kDevFullScreen;
    } else {
        flags_ &= ~kDevFullScreen;
    }
    if (!switchNeeded) return;
    ResourcesRelease();
    if (!PresentSetup()) return;
    if (backend_->Reset(present_)) {
        if (ownsWindowStyle_ && window_) window_->Place(FullScreen());
        ConverterRebuild();
        ResourcesCreate();
    }
}

void GfxModesEnum(void (*fn)(uint32_t, uint32_t, uint32_t, void*), void* user) {
    // Modes are probed on a software backend; each depth row that passes reports the fixed frame
    // size.
    std::unique_ptr<RenderBackend> probe = SoftBackendCreate();
    int n = 0;
    const DepthFormatRow* rows = DepthFormats(&n);
    for (int r = 0; r < n; ++r) {
        PixelFormat display, texture;
        if (DisplayPasses(*probe, rows[r], &display) && TexturePasses(*probe, rows[r], display, &texture)) {
            fn(kScreenW, kScreenH, rows[r].depth, user);
        }
    }
}

}  // namespace gfx
