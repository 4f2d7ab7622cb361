// Bounded readers for SWF data: bytes and bit fields taken from one span.
// A read past the end yields zeros and sets `bad`, which stays set; callers
// check it after each record instead of after each field, and every loop
// that reads stops as soon as it is set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace gfx::swf {

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

    bool bad = false;

    size_t Left() const { return size_t(end_ - p_); }
    const uint8_t* Here() const { return p_; }
    bool AtEnd() const { return p_ >= end_; }

    uint8_t U8() {
        Align();
        if (!Need(1)) return 0;
        return *p_++;
    }
    uint16_t U16() {
        Align();
        if (!Need(2)) return 0;
        const uint16_t v = uint16_t(p_[0] | p_[1] << 8);
        p_ += 2;
        return v;
    }
    int16_t S16() { return int16_t(U16()); }
    uint32_t U32() {
        Align();
        if (!Need(4)) return 0;
        const uint32_t v = uint32_t(p_[0]) | uint32_t(p_[1]) << 8 | uint32_t(p_[2]) << 16 | uint32_t(p_[3]) << 24;
        p_ += 4;
        return v;
    }
    // 8.8 fixed point.
    float Fixed8() { return float(S16()) / 256.0f; }
    // Skips n bytes; false (and bad) when fewer are left.
    bool Skip(size_t n) {
        Align();
        if (!Need(n)) return false;
        p_ += n;
        return true;
    }
    // The next n bytes, or null (and bad) when fewer are left.
    const uint8_t* Bytes(size_t n) {
        Align();
        if (!Need(n)) return nullptr;
        const uint8_t* at = p_;
        p_ += n;
        return at;
    }
    // A zero-terminated string; bad when no terminator is left in the span.
    std::string String() {
        Align();
        for (const uint8_t* q = p_; q < end_; ++q) {
            if (*q == 0) {
                std::string s(reinterpret_cast<const char*>(p_), size_t(q - p_));
                p_ = q + 1;
                return s;
            }
        }
        bad = true;
        p_ = end_;
        return {};
    }

    // Bit fields, most significant bit first; a byte read aligns again.
    uint32_t UB(uint32_t n) {
        uint32_t v = 0;
        for (uint32_t i = 0; i < n; ++i) {
            if (bitsLeft_ == 0) {
                if (!Need(1)) return 0;
                bitByte_ = *p_++;
                bitsLeft_ = 8;
            }
            --bitsLeft_;
            v = (v << 1) | ((bitByte_ >> bitsLeft_) & 1u);
        }
        return v;
    }
    int32_t SB(uint32_t n) {
        if (n == 0) return 0;
        const uint32_t v = UB(n);
        if (n >= 32) return int32_t(v);
        const uint32_t sign = 1u << (n - 1);
        return int32_t((v ^ sign) - sign);
    }
    // 16.16 fixed point in n bits.
    double FB(uint32_t n) { return double(SB(n)) / 65536.0; }
    void Align() { bitsLeft_ = 0; }

private:
    bool Need(size_t n) {
        if (bad || size_t(end_ - p_) < n) {
            bad = true;
            p_ = end_;
            return false;
        }
        return true;
    }

    const uint8_t* p_;
    const uint8_t* end_;
    uint8_t bitByte_ = 0;
    uint32_t bitsLeft_ = 0;
};

}  // namespace gfx::swf
