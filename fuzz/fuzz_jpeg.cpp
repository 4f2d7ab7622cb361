// Feeds arbitrary bytes to the JPEG page decoder. It must never read or
// write outside its buffers nor end the process on a libjpeg error.
#include <cstdint>
#include <vector>

#include "gfx/page_image.h"
#include "storage/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> buf(data, data + size);
    gl::CGLFileStorage2Entry src;
    src.data = buf.data();
    src.size = buf.size();
    gfx::PageImage img;
    if (!gfx::JpegDecode(src, img)) {
        if (img.HasPixels()) __builtin_trap();
        return 0;
    }
    if (img.height && img.width) {
        volatile uint8_t last = img.Row(img.height - 1)[img.width * gfx::KindBytes(img.kind) - 1];
        (void)last;
    }
    return 0;
}
