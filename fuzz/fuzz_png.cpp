// Feeds arbitrary bytes to the PNG page decoder, with and without the
// transparency chunk, and builds the mask of what it decoded. It must never
// read or write outside its buffers; a failed decode leaves the image clear.
#include <cstdint>
#include <vector>

#include "gfx/page_image.h"
#include "storage/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> buf(data, data + size);
    gl::CGLFileStorage2Entry src;
    src.data = buf.data();
    src.size = buf.size();
    for (bool trans : {true, false}) {
        gfx::PageImage img;
        if (!gfx::PngDecode(src, trans, img)) {
            if (img.HasPixels()) __builtin_trap();
            continue;
        }
        img.MaskBuild();
        // Touch the last byte of the last row and the mask's last pixel.
        if (img.height && img.width) {
            volatile uint8_t last = img.Row(img.height - 1)[img.width * gfx::KindBytes(img.kind) - 1];
            (void)last;
            img.MaskBit(img.width - 1, img.height - 1);
        }
    }
    return 0;
}
