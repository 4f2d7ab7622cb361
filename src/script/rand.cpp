/*
 * Each result takes exactly one Draw, scaled by a width through Scale.
 */
#include "script/rand.h"

namespace script {

int32_t Rand::Range(int32_t a, int32_t b) {
    uint32_t r = Draw();
    if (a < b) {
        // The width is computed unsigned, so a full span such as INT32_MIN to INT32_MAX does not
        // overflow; for a = 3, b = 7 and r = 16384 the result is 3 + ((4 * 16384) >> 15) = 5.
        uint32_t width = static_cast<uint32_t>(b) - static_cast<uint32_t>(a);
        return static_cast<int32_t>(static_cast<int64_t>(a) + static_cast<int64_t>(Scale(width, r)));
    }
    uint32_t width = static_cast<uint32_t>(a) - static_cast<uint32_t>(b);
    return static_cast<int32_t>(static_cast<int64_t>(a) - static_cast<int64_t>(Scale(width, r)));
}

uint32_t Rand::Lim(int32_t n) {
    uint32_t r = Draw();
    if (n >= 0) return static_cast<uint32_t>(Scale(static_cast<uint32_t>(n), r));
    return (r * static_cast<uint32_t>(n)) >> 15;
}

float Rand::FRange(float a, float b) {
    float r = static_cast<float>(Draw());
    return a + r * (b - a) / 32768.0f;
}

float Rand::FLim(float x) {
    float r = static_cast<float>(Draw());
    return r * x / 32768.0f;
}

bool Rand::Bool() { return Draw() > 16384u; }

size_t Rand::Index(size_t length) { return static_cast<size_t>(Scale(length, Draw())); }

bool Rand::Prob(uint32_t p, uint32_t scale) { return !(p < Scale(scale, Draw())); }

}  // namespace script
