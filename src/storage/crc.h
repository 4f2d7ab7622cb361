// The checksum scripts use to check their own data (App.CrcCalc).
#pragma once

#include <cstdint>
#include <string_view>

namespace gl {

// Shift-and-xor mix over the bytes; "" gives 0, "abc" gives 0x9893C7F0.
inline uint32_t CrcCalc(std::string_view bytes) {
    uint32_t r = 0;
    for (unsigned char b : bytes) {
        r ^= b;
        uint32_t t = r << 6;
        t ^= r;
        t <<= 2;
        t ^= r;
        t <<= 2;
        t ^= r;
        t <<= 3;
        r ^= t;
    }
    return r;
}

}  // namespace gl
