// A render backend for tests: the software backend underneath, with every
// call that matters to the device's rules counted and logged.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gfx/gfx_device.h"
#include "gfx/soft/soft_backend.h"

namespace bftest {

struct BackendLog {
    int textureCreates = 0;
    int textureUpdates = 0;
    int textureBinds = 0;
    int setupApplies = 0;
    int draws = 0;
    // Negative never fails. A positive value counts down once per creation, and at zero
    // TextureCreate returns 0. For example, 2 lets two creations through (2→1→0), and the third
    // returns 0.
    int failTextureCreatesAfter = -1;  // creations allowed before they fail
    struct Lock {
        uint32_t first, count;
        gfx::LockMode mode;
    };
    // Each lock is recorded before it is forwarded, so a lock that the software backend refuses
    // still appears here.
    std::vector<Lock> locks;
    // Holds tris / 2 for each DrawIndexed call, with two triangles to a quad. For example, 6
    // triangles log 3 quads.
    std::vector<uint32_t> drawnQuads;  // quads per draw call
};

// Each override forwards to the software backend in soft_. TextureCreate, TextureUpdate,
// VertexLock, SetupApply, TextureBind and DrawIndexed first record the call in the shared
// BackendLog, so a test can check how often and in what order the device used them.
class TestBackend final : public gfx::RenderBackend {
public:
    // The log is not owned. The caller keeps it alive for the backend's lifetime and can read or
    // change its fields between calls.
    explicit TestBackend(BackendLog* log) : log_(log), soft_(gfx::soft::SoftBackendCreate()) {}
    const char* Name() const override { return "test"; }
    gfx::BackendCaps Caps() const override { return soft_->Caps(); }
    gfx::PixelFormat DesktopFormat() const override { return soft_->DesktopFormat(); }
    bool DisplayFormatOk(gfx::PixelFormat f) const override { return soft_->DisplayFormatOk(f); }
    bool TextureFormatOk(gfx::PixelFormat d, gfx::PixelFormat t) const override {
        return soft_->TextureFormatOk(d, t);
    }
    gfx::DeviceStatus Status() override { return soft_->Status(); }
    bool Reset(const gfx::PresentParams& p) override { return soft_->Reset(p); }
    void ForceLoss(int n) override { soft_->ForceLoss(n); }
    gfx::TextureId TextureCreate(gfx::PixelFormat f) override {
        // A failed creation neither reaches the software backend nor counts in textureCreates.
        if (log_->failTextureCreatesAfter == 0) return 0;
        if (log_->failTextureCreatesAfter > 0) --log_->failTextureCreatesAfter;
        ++log_->textureCreates;
        return soft_->TextureCreate(f);
    }
    void TextureRelease(gfx::TextureId t) override { soft_->TextureRelease(t); }
    bool StagingCreate(gfx::PixelFormat f) override { return soft_->StagingCreate(f); }
    void StagingRelease() override { soft_->StagingRelease(); }
    bool StagingLock(uint8_t** b, uint32_t* p) override { return soft_->StagingLock(b, p); }
    void StagingUnlock() override { soft_->StagingUnlock(); }
    bool TextureUpdate(gfx::TextureId t) override {
        ++log_->textureUpdates;
        return soft_->TextureUpdate(t);
    }
    bool VertexBufferCreate(uint32_t n) override { return soft_->VertexBufferCreate(n); }
    void VertexBufferRelease() override { soft_->VertexBufferRelease(); }
    gfx::Vertex* VertexLock(uint32_t first, uint32_t count, gfx::LockMode m) override {
        log_->locks.push_back({first, count, m});
        return soft_->VertexLock(first, count, m);
    }
    void VertexUnlock() override { soft_->VertexUnlock(); }
    bool IndexBufferCreate(const uint16_t* i, uint32_t n) override { return soft_->IndexBufferCreate(i, n); }
    void IndexBufferRelease() override { soft_->IndexBufferRelease(); }
    void FilterSet(bool l) override { soft_->FilterSet(l); }
    void SetupApply(int s) override {
        ++log_->setupApplies;
        soft_->SetupApply(s);
    }
    void TextureBind(gfx::TextureId t) override {
        // Only nonzero ids count as binds, but id 0 is still passed through to the software
        // backend.
        if (t) ++log_->textureBinds;
        soft_->TextureBind(t);
    }
    void ViewportSet(int32_t x, int32_t y, int32_t w, int32_t h) override { soft_->ViewportSet(x, y, w, h); }
    void SceneBegin() override { soft_->SceneBegin(); }
    void SceneEnd() override { soft_->SceneEnd(); }
    void DrawIndexed(uint32_t fv, uint32_t nv, uint32_t fi, uint32_t tris) override {
        ++log_->draws;
        log_->drawnQuads.push_back(tris / 2);
        soft_->DrawIndexed(fv, nv, fi, tris);
    }
    void Present() override { soft_->Present(); }
    bool FrameRead(std::vector<uint32_t>& px) override { return soft_->FrameRead(px); }
    void Clear(uint32_t c) override { soft_->Clear(c); }

private:
    BackendLog* log_;
    // Owns the software backend created in the constructor, which does all the real work.
    std::unique_ptr<gfx::RenderBackend> soft_;
};

// A desktop for the device to place its window on.
class TestWindow final : public gfx::DisplayWindow {
public:
    // Tests may change these before the device asks for the screen size.
    uint32_t width = 1280, height = 1024;
    std::vector<bool> placements;  // full screen flag of each placement
    // Always succeeds, reporting the current width and height fields.
    bool ScreenSize(uint32_t* w, uint32_t* h) override {
        *w = width;
        *h = height;
        return true;
    }
    // Only the flag is recorded, so a test can count placements and see the full-screen flag of
    // each one in order.
    void Place(bool fullScreen) override { placements.push_back(fullScreen); }
};

}  // namespace bftest
