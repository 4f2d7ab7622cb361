// Writing frames as PNG files.
#pragma once

#include <cstdint>
#include <string>

namespace gfx {

// Writes `width` x `height` pixels 0xAARRGGBB (top row first) as an 8-bit
// RGB PNG; false (and `why`) on failure. The file is written beside its
// final name and renamed into place, so a reader never sees half a file.
bool PngWrite(const std::string& path, const uint32_t* pixels, uint32_t width, uint32_t height,
              std::string* why = nullptr);

}  // namespace gfx
