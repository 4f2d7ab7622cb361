/*
 * Writes chosen frames as numbered PNG files. The directory and interval come from two environment
 * variables. OnFrame writes every Nth frame and OnRelease writes the final frame unless it was
 * just written. Both go through Write, which creates the directory once, reads the frame's pixels
 * from the backend and encodes them.
 */
#include "gfx/frame_capture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "gfx/png_write.h"

namespace gfx {

CaptureConfig CaptureConfigFromEnv() {
    CaptureConfig c;
    if (const char* d = std::getenv("BRACKENFOLD_CAPTURE")) c.dir = d;
    // Text that is not a number yields 0, which turns periodic capture off.
    if (const char* e = std::getenv("BRACKENFOLD_CAPTURE_EVERY")) c.every = std::strtoull(e, nullptr, 10);
    return c;
}

std::string CaptureFileName(const std::string& dir, uint64_t frame) {
    char name[40];
    std::snprintf(name, sizeof(name), "frame-%06llu.png", static_cast<unsigned long long>(frame));
    // A slash is added only when the directory is not empty and does not already end with one;
    // frame 42 is zero-padded to six digits.
    return dir + (dir.empty() || dir.back() == '/' ? "" : "/") + name;
}

bool FrameCapture::Write(RenderBackend& b, uint64_t frame) {
    if (!dirMade_) {
        std::error_code ec;
        // The error is ignored and the attempt is made only once; a missing directory then shows
        // up as a PNG write failure.
        std::filesystem::create_directories(config_.dir, ec);
        dirMade_ = true;
    }
    std::vector<uint32_t> px;
    // The read must give exactly one pixel per screen pixel.
    if (!b.FrameRead(px) || px.size() != size_t(kScreenW) * kScreenH) {
        std::fprintf(stderr, "brackenfold: frame %llu cannot be read for capture\n",
                     static_cast<unsigned long long>(frame));
        return false;
    }
    std::string why;
    const std::string path = CaptureFileName(config_.dir, frame);
    if (!PngWrite(path, px.data(), kScreenW, kScreenH, &why)) {
        std::fprintf(stderr, "brackenfold: capture failed: %s\n", why.c_str());
        return false;
    }
    lastWritten_ = frame;
    ++written_;
    return true;
}

void FrameCapture::OnFrame(RenderBackend& b, uint64_t frame) {
    if (!Enabled() || config_.every == 0 || frame % config_.every != 0) return;
    Write(b, frame);
}

void FrameCapture::OnRelease(RenderBackend& b, uint64_t frame) {
    // Frame 0 and a frame that was already written are skipped.
    if (!Enabled() || !config_.atExit || frame == 0 || frame == lastWritten_) return;
    if (Write(b, frame)) {
        std::fprintf(stderr, "brackenfold: last frame written to %s\n",
                     CaptureFileName(config_.dir, frame).c_str());
    }
}

}  // namespace gfx
