// Feeds arbitrary bytes to the SWF reader as a movie file; what reads is
// also drawn, a few frames forward and back, into a small bitmap. Neither
// may read outside the input nor loop without end.
#include <cstdint>
#include <vector>

#include "gfx/swf/swf_movie.h"
#include "gfx/swf/swf_render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Copy into an exact-size buffer so AddressSanitizer sees its end.
    std::vector<uint8_t> buf(data, data + size);
    gfx::swf::Movie movie;
    if (!gfx::swf::MovieRead(buf.data(), buf.size(), movie, nullptr)) return 0;
    gfx::swf::Renderer renderer(movie);
    std::vector<uint8_t> pixels(32 * 24 * 4);
    for (uint32_t frame : {0u, 1u, 3u, 2u, 70000u}) renderer.Render(frame, pixels.data(), 32, 24);
    return 0;
}
