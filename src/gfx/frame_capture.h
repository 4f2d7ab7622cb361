// Frame capture: chosen frames written as PNG files, from either backend.
#pragma once

#include <cstdint>
#include <string>

#include "gfx/render_backend.h"

namespace gfx {

struct CaptureConfig {
    std::string dir;     // empty: no capture
    uint64_t every = 0;  // write every Nth frame; 0: none while running
    bool atExit = true;  // write the last frame when the device is released
};

// BRACKENFOLD_CAPTURE=DIR and BRACKENFOLD_CAPTURE_EVERY=N.
CaptureConfig CaptureConfigFromEnv();

// "DIR/frame-000042.png" for frame 42.
std::string CaptureFileName(const std::string& dir, uint64_t frame);

class FrameCapture {
public:
    explicit FrameCapture(CaptureConfig c) : config_(std::move(c)) {}
    bool Enabled() const { return !config_.dir.empty(); }
    // After frame `frame` (counted from 1) was drawn, before it is presented.
    void OnFrame(RenderBackend& b, uint64_t frame);
    // When the device goes away: the last frame, unless already written.
    void OnRelease(RenderBackend& b, uint64_t frame);
    uint64_t Written() const { return written_; }

private:
    bool Write(RenderBackend& b, uint64_t frame);
    CaptureConfig config_;
    uint64_t lastWritten_ = 0;
    uint64_t written_ = 0;
    bool dirMade_ = false;
};

}  // namespace gfx
