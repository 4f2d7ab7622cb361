// The display device: the one object all drawing goes through. It owns the
// render backend and its resources, the texture cache of 256 x 256 slots,
// the quad batch, and the transform and clip stacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gfx/blend_setup.h"
#include "gfx/pixel_convert.h"
#include "gfx/render_backend.h"
#include "gfx/tile_table.h"

namespace gfx {

constexpr uint32_t kBatchQuads = 500;  // quads in the dynamic vertex buffer

// The window the device shows its frames in, as the device sees it.
class DisplayWindow {
public:
    virtual ~DisplayWindow() = default;
    // The desktop's size; false when it cannot be read.
    virtual bool ScreenSize(uint32_t* width, uint32_t* height) = 0;
    // Shows the window full screen (the whole desktop, frame scaled to fit)
    // or as a centred 800 x 600 window.
    virtual void Place(bool fullScreen) = 0;
};

struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;  // x' = a x + c y + e, y' = b x + d y + f
    bool identity = true;
};

// The setup value of a queued clear: the whole screen takes the colour of
// its first vertex. Only ever the first quad of a batch (a clear hides
// everything queued before it).
constexpr uint8_t kClearQuad = 0xFF;

struct Quad {
    TextureId texture;  // 0 for fills
    Vertex v[4];        // top-left, top-right, bottom-right, bottom-left
    float minX, minY, maxX, maxY;
    uint8_t setup;
};

// False when a corner is infinite or not a number: such a quad is not
// queued (it draws nothing sensible and would upset the reorder's overlap
// test).
bool QuadFinite(const Quad& q);

struct DeviceConfig {
    bool ownsWindowStyle = true;
    uint32_t growthFactor = 1536;  // 10 fraction bits
    uint32_t depth = 32;
    bool fullScreen = false;
    bool linearFilter = true;
};

enum DeviceFlags : uint8_t {
    kDevFullScreen = 1u << 0,
    kDevCapModulate = 1u << 1,
    kDevCapAddOne = 1u << 2,
    kDevLinearFilter = 1u << 3,
    kDevStateBlocks = 1u << 4,
};

struct TextureSlot {
    TextureId texture = 0;
    int32_t* owner = nullptr;  // the tile cell holding this slot's index
    uint32_t lastUsed = 0;
};

class GfxDevice {
public:
    GfxDevice();
    ~GfxDevice();

    // ---- Device and frames ----
    bool Create(std::unique_ptr<RenderBackend> backend, DisplayWindow* window,
                const DeviceConfig& config);
    void Release();
    bool Exists() const { return backend_ != nullptr; }
    void FrameBegin();
    void FrameEnd();
    void ModeSwitch(bool fullScreen, uint32_t depth);
    void ViewportSet(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool ResourcesCreate();
    void ResourcesRelease();

    // Called with the backend between the end of the scene and presenting
    // (frame capture reads the picture here).
    using FrameHook = std::function<void(RenderBackend&)>;
    void FrameHookSet(FrameHook hook) { frameHook_ = std::move(hook); }

    // ---- Drawing ----
    // Queues the image rectangle (l, t, r, b) read from the image at
    // (sx, sy), uploading tiles that are not resident.
    void ImageEmit(TileTable& table, float l, float t, float r, float b, int32_t sx, int32_t sy,
                   int setup, uint32_t color, UploadFn upload, const void* ctx);
    void QuadFillQueue(const float corners[4][2], uint32_t color, int setup);
    // A fill whose corners have their own colours, shaded across.
    void QuadShadeQueue(const float corners[4][2], const uint32_t colors[4], int setup);
    // True when the quad (corners as queued) covers the whole screen and
    // the clip rectangle is the screen.
    bool CoversScreen(const float corners[4][2]) const;
    void BatchFlush();
    // Filled rectangle in a fill mode (0..3); nothing for undrawn modes.
    void RectFill(float l, float t, float r, float b, uint32_t color, uint32_t mode);

    // ---- Transform and clip stacks ----
    void TransPush();
    bool TransPop();
    void TransFlushAll();
    void TransIdentity();
    // Applies `m` (set: replaces the top; otherwise acts after it).
    void TransApply(const Matrix& m, bool set, bool push);
    const Matrix& TransTop() const { return trans_.back(); }
    size_t TransDepth() const { return trans_.size(); }
    // The point transform with the -0.5 offset of pixel centres.
    void PointTransform(float x, float y, float* ox, float* oy) const;
    void ClipPush(int32_t l, int32_t t, int32_t r, int32_t b);
    bool ClipPop();
    void ClipFlushAll();
    size_t ClipDepth() const { return clip_.size(); }
    const int32_t* ClipTop() const { return clip_.back().r; }
    // The box (left, top, right, bottom) in drawing coordinates, before the
    // transform, that holds everything the clip rectangle can show; false
    // when nothing drawn can be seen (an empty clip, a flattening or
    // non-numeric transform).
    bool VisibleBox(double box[4]) const;

    // ---- State for the rest of the engine and for tests ----
    bool ResourcesLost() const { return resourcesLost_; }
    uint32_t Generation() const { return deviceGeneration_; }
    void GenerationLower() { --deviceGeneration_; }
    uint8_t Flags() const { return flags_; }
    bool CapModulate() const { return flags_ & kDevCapModulate; }
    bool CapAddOne() const { return flags_ & kDevCapAddOne; }
    PixelFormat TextureFormat() const { return textureFormat_; }
    PixelFormat BackBufferFormat() const { return present_.backBufferFormat; }
    const PixelConverter& Converter() const { return converter_; }
    uint32_t RequestedDepth() const { return requestedDepth_; }
    bool FullScreen() const { return flags_ & kDevFullScreen; }
    RenderBackend* Backend() { return backend_.get(); }
    const std::vector<TextureSlot>& Slots() const { return slots_; }
    uint32_t SlotLimit() const { return slotLimit_; }
    uint32_t SlotsTouched() const { return slotsTouched_; }
    uint32_t CacheEpoch() const { return cacheEpoch_; }
    size_t BatchSize() const { return batch_.size(); }
    const std::vector<Quad>& Batch() const { return batch_; }
    // The reorder pass of BatchFlush; tests turn it off to compare.
    void ReorderEnable(bool on) { reorder_ = on; }
    // How far back the reorder looks for a quad of the same texture.
    static constexpr uint32_t kReorderWalkBack = 256;
    uint64_t FrameCount() const { return frames_; }

private:
    friend void TileTableDrop(TileTable& t);
    bool PresentSetup();
    void ConverterRebuild();
    int32_t SlotTake(int32_t* cell);
    bool SlotAdd();
    void Reorder();
    void ViewportApply();

    std::unique_ptr<RenderBackend> backend_;
    DisplayWindow* window_ = nullptr;
    struct ClipRect {
        int32_t r[4];
    };
    std::vector<Matrix> trans_;
    std::vector<ClipRect> clip_;
    int currentSetup_ = kNoSetup;
    TextureId currentTexture_ = 0;  // in a flush: the texture (or layer group) bound
    std::vector<uint32_t> bindKeys_;  // in a flush: per quad of a chunk, its texture or group
    std::vector<TextureSlot> slots_;
    uint32_t growthFactor_ = 1536;
    uint32_t slotLimit_ = 0;
    uint32_t slotsTouched_ = 0;
    PresentParams present_;
    uint32_t deviceGeneration_ = 0;
    bool resourcesLost_ = true;
    bool created_ = false;
    bool ownsWindowStyle_ = false;
    PixelFormat textureFormat_ = PixelFormat::kUnknown;
    PixelConverter converter_;
    std::vector<float> gridScratch_;
    std::vector<int64_t> gridXs_, gridYs_;
    std::vector<Quad> batch_;
    uint32_t cacheEpoch_ = 0;
    uint32_t quadsInBuffer_ = 0;
    uint32_t requestedDepth_ = 32;
    uint8_t flags_ = 0;
    bool reorder_ = true;
    bool inScene_ = false;
    uint64_t frames_ = 0;
    FrameHook frameHook_;
    struct ReorderKey {
        float minX, minY, maxX, maxY;
        TextureId texture;
        uint32_t index;
    };
    std::vector<ReorderKey> keys_;
    std::vector<Quad> sorted_;
};

// The process's display device.
GfxDevice& Device();

// Calls `fn` with (800, 600, depth, user) for each depth the display
// supports: 32, then 16.
void GfxModesEnum(void (*fn)(uint32_t w, uint32_t h, uint32_t depth, void* user), void* user);

// Output and fill modes onto blend setups. -1: not drawn.
int OutputModeSetup(uint32_t mode, uint32_t color, bool capModulate, bool capAddOne);
int FillModeSetup(uint32_t mode, uint32_t color, bool capModulate, bool capAddOne);
// The quad colour an output mode draws with.
uint32_t OutputModeColor(uint32_t mode, uint32_t color);

}  // namespace gfx
