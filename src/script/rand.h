// The script-visible random generator: a 32-bit linear congruential
// generator whose draws are the low 15 bits of the state. Every operation
// takes exactly one step per draw, so sequences from a known seed are fixed.
//
// The scaling products (range width, limit, list length, probability scale
// times the draw) are computed in 64 bits. For widths below 2^17 this gives
// the same numbers as 32-bit arithmetic; for wider ranges it keeps the
// results spread over the whole range instead of wrapping into its first
// 2^17 values.
#pragma once

#include <cstddef>
#include <cstdint>

namespace script {

class Rand {
public:
    static constexpr uint32_t kMultiplier = 1664525u;
    static constexpr uint32_t kIncrement = 1013904223u;
    static constexpr uint32_t kDrawCount = 32768u;  // draws are 0 .. kDrawCount - 1

    explicit Rand(uint32_t seed = 0) : state_(seed) {}

    uint32_t State() const { return state_; }
    void Seed(uint32_t seed) { state_ = seed; }

    // One generator step; the draw r in 0 .. 32767.
    uint32_t Draw() {
        state_ = state_ * kMultiplier + kIncrement;
        return state_ & (kDrawCount - 1);
    }

    // a <= result < b when a < b; b < result <= a when a > b; a when equal.
    int32_t Range(int32_t a, int32_t b);
    // 0 .. n - 1 for positive n, 0 for n == 0. A negative n is taken as the
    // unsigned 32-bit number it is made of, with the product wrapping.
    uint32_t Lim(int32_t n);
    // a + r * (b - a) / 32768 in single precision.
    float FRange(float a, float b);
    // r * x / 32768 in single precision.
    float FLim(float x);
    // True for r > 16384.
    bool Bool();
    // An index 0 .. length - 1 (length must be positive).
    size_t Index(size_t length);
    // False when p < (r * scale) >> 15.
    bool Prob(uint32_t p, uint32_t scale = kDrawCount);

    // Shuffles `length` items in place through `swap(i, j)`: length * count
    // swaps (length * 2 for count 0), each between two drawn positions.
    template <class Swap>
    void Shuffle(size_t length, uint32_t count, Swap&& swap) {
        uint64_t n = static_cast<uint64_t>(length) * (count ? count : 2u);
        for (uint64_t k = 0; k < n; ++k) {
            size_t i = Scale(length, Draw());
            size_t j = Scale(length, Draw());
            swap(i, j);
        }
    }

private:
    // (width * r) >> 15: below `width` for any draw when width > 0.
    static uint64_t Scale(uint64_t width, uint32_t r) { return (width * r) >> 15; }

    uint32_t state_;
};

}  // namespace script
