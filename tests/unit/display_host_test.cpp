#include <gtest/gtest.h>

#include "gfx/display_host.h"

namespace gfx {
namespace {

// The renderer strings OpenGL drivers report: Mesa's CPU rasterizers are
// recognised in any case, hardware drivers and nothing at all are not.
TEST(DisplayHost, SoftwareRasterizersAreToldFromHardware) {
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa DRI swrast", true},
        {"Software Rasterizer", true},
        {"LLVMPIPE (LLVM 19.1.7, 128 bits)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl (Mesa)", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GlRendererIsSoftware(c.renderer), c.software) << (c.renderer ? c.renderer : "(null)");
    }
}

}  // namespace
}  // namespace gfx
