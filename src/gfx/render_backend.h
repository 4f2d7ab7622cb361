// The renderer interface the display device draws through: a small device
// that takes pre-transformed textured quads, 256 x 256 textures filled from
// one staging surface, one dynamic vertex buffer and a static index buffer.
// Implementations: the software rasterizer (soft/) and OpenGL (gl/).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/pixel_format.h"

namespace gfx {

// One quad corner: position in logical screen pixels (rhw unused, always
// 1; z is 1, or the texture's layer on a backend with layered textures),
// ARGB colour, texture coordinates.
struct Vertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(Vertex) == 28, "vertex layout");

constexpr uint32_t kScreenW = 800;
constexpr uint32_t kScreenH = 600;
constexpr uint32_t kTextureSize = 256;

using TextureId = uint32_t;  // 0: none
enum class LockMode { kDiscard, kNoOverwrite };
enum class DeviceStatus { kOk, kLost, kNotReset };

struct PresentParams {
    PixelFormat backBufferFormat = PixelFormat::kX8R8G8B8;
    bool windowed = true;
    bool vsync = false;
};

struct BackendCaps {
    bool modulate = true;
    bool addOne = true;
    // Textures live as layers of a few array textures (TextureLayer), so one
    // draw can take quads of many textures.
    bool layeredTextures = false;
};

// The staging texture a backend keeps in system memory: one texture's worth
// of pixels in a device format, filled by the converters, then copied into a
// texture by TextureUpdate.
struct StagingMemory {
    std::vector<uint8_t> bytes;
    PixelFormat format = PixelFormat::kUnknown;

    void Create(PixelFormat f) {
        format = f;
        bytes.assign(kTextureSize * kTextureSize * BytesPerPixel(f), 0);
    }
    void Release() { bytes = {}; }
    bool Lock(uint8_t** bits, uint32_t* pitch) {
        if (bytes.empty()) return false;
        *bits = bytes.data();
        *pitch = kTextureSize * BytesPerPixel(format);
        return true;
    }
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* Name() const = 0;

    // Device level.
    virtual BackendCaps Caps() const = 0;
    virtual PixelFormat DesktopFormat() const = 0;
    virtual bool DisplayFormatOk(PixelFormat display) const = 0;
    virtual bool TextureFormatOk(PixelFormat display, PixelFormat texture) const = 0;
    virtual DeviceStatus Status() = 0;
    // Applies new present parameters; every resource must have been released.
    virtual bool Reset(const PresentParams& p) = 0;
    // Test hook: the device reports itself lost for `lostQueries` status
    // queries, then not reset until the next Reset.
    virtual void ForceLoss(int lostQueries) = 0;

    // Resources.
    virtual TextureId TextureCreate(PixelFormat format) = 0;
    virtual void TextureRelease(TextureId t) = 0;
    virtual bool StagingCreate(PixelFormat format) = 0;
    virtual void StagingRelease() = 0;
    virtual bool StagingLock(uint8_t** bits, uint32_t* pitch) = 0;
    virtual void StagingUnlock() = 0;
    virtual bool TextureUpdate(TextureId dst) = 0;  // copies the whole staging surface
    // Layered backends: the array texture (`group`, from 1) and the layer
    // that hold `t`. Binding any texture of a group makes every texture of
    // the group available to a draw, each quad choosing its layer by its
    // vertices' z. False for other backends and for texture 0.
    virtual bool TextureLayer(TextureId, uint32_t* /*group*/, uint32_t* /*layer*/) const { return false; }
    virtual bool VertexBufferCreate(uint32_t vertices) = 0;
    virtual void VertexBufferRelease() = 0;
    virtual Vertex* VertexLock(uint32_t first, uint32_t count, LockMode mode) = 0;
    virtual void VertexUnlock() = 0;
    virtual bool IndexBufferCreate(const uint16_t* indices, uint32_t count) = 0;
    virtual void IndexBufferRelease() = 0;

    // State and drawing.
    virtual void FilterSet(bool linear) = 0;
    virtual void SetupApply(int setup) = 0;
    virtual void TextureBind(TextureId t) = 0;
    virtual void ViewportSet(int32_t x, int32_t y, int32_t w, int32_t h) = 0;
    virtual void SceneBegin() = 0;
    virtual void SceneEnd() = 0;
    // Indexed triangle list: `triangles` triangles from index `firstIndex`;
    // the indices refer to vertices `firstVertex` .. + `vertexCount`.
    virtual void DrawIndexed(uint32_t firstVertex, uint32_t vertexCount, uint32_t firstIndex,
                             uint32_t triangles) = 0;
    virtual void Present() = 0;

    // The back buffer as 800 x 600 pixels 0xFFRRGGBB, top row first. Call
    // between the end of the scene and Present.
    virtual bool FrameRead(std::vector<uint32_t>& pixels) = 0;
    virtual void Clear(uint32_t argb) = 0;
    // Waits until every command given so far has been carried out
    // (benchmarks time whole frames with it).
    virtual void Finish() {}
};

std::unique_ptr<RenderBackend> SoftBackendCreate();

}  // namespace gfx
