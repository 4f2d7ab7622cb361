// The wavefront diffusion with AVX-512: sixteen rows per vector. This file
// alone is built with AVX-512 code generation (CMakeLists.txt); it is only
// entered after the processor was found to have AVX-512 F and BW. It
// includes nothing that could emit shared inline code built for AVX-512.
#include "gfx/pixel_dither_wave.h"

#if defined(__AVX512F__) && defined(__AVX512BW__)
// GCC 12's AVX-512 intrinsics start some results from an "undefined"
// vector that its flow analysis then reports as uninitialized.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
#endif

namespace gfx {

#if defined(__AVX512F__) && defined(__AVX512BW__)

namespace {

// Lanes hold alpha, red, green, blue at bytes 0..3, so that the byte pairs
// of a multiply-add are (alpha, red) and (green, blue): their texel places
// lie close enough together for one multiplier byte each.
struct Avx512 {
    using V = __m512i;
    static constexpr uint32_t kLanes = 16;
    static constexpr uint32_t kPos[4] = {1, 2, 3, 0};

    // Rows that start before column 0 or end past the last column load and
    // store only their columns from .. to - 1 (masked; the other lanes'
    // memory is not touched).
    template <int kLayout>
    static constexpr bool kPartialRow = kLayout == kWaveRgba || kLayout == kWaveCustImg;
    static constexpr bool kPartialStore = true;
    static __mmask16 Columns(int32_t from, int32_t to) {
        return __mmask16(((1u << (to - from)) - 1) << from);
    }
    template <int kLayout>
    static V RowPartial(const uint8_t* row, int32_t c0, int32_t from, int32_t to) {
        const void* p = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(row) + intptr_t(c0) * 4);
        return Order<kLayout>(_mm512_maskz_loadu_epi32(Columns(from, to), p));
    }
    static void StoreTexelsPartial(uint8_t* row, int32_t c0, int32_t from, int32_t to, V v) {
        void* p = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(row) + intptr_t(c0) * 2);
        _mm512_mask_cvtepi32_storeu_epi16(p, Columns(from, to), v);
    }
    // Four-byte pixels into lane order.
    template <int kLayout>
    static V Order(V v) {
        if constexpr (kLayout == kWaveRgba) {
            return _mm512_shuffle_epi8(
                v, _mm512_broadcast_i32x4(_mm_setr_epi8(3, 0, 1, 2, 7, 4, 5, 6, 11, 8, 9, 10, 15, 12, 13, 14)));
        } else {  // alpha, blue, green, red
            return _mm512_shuffle_epi8(
                v, _mm512_broadcast_i32x4(_mm_setr_epi8(0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13)));
        }
    }

    static V Zero() { return _mm512_setzero_si512(); }
    static V Splat(uint32_t v) { return _mm512_set1_epi32(int(v)); }
    static V Load(const uint32_t* p) { return _mm512_load_si512(p); }
    static V And(V a, V b) { return _mm512_and_si512(a, b); }
    static V AddSat(V a, V b) { return _mm512_adds_epu8(a, b); }
    static V Srl16By1(V a) { return _mm512_srli_epi16(a, 1); }
    static V Select(V m, V a, V b) { return _mm512_ternarylogic_epi32(m, a, b, 0xCA); }
    static V ShiftIn(V a, V below) { return _mm512_alignr_epi32(a, below, 15); }
    static V ShiftInValue(V a, uint32_t v) { return _mm512_alignr_epi32(a, _mm512_set1_epi32(int(v)), 15); }
    static uint32_t Last(V a) { return uint32_t(_mm_extract_epi32(_mm512_extracti32x4_epi32(a, 3), 3)); }

    [[gnu::always_inline]] static void Transpose(V* r) {
        V t[16];
        for (int i = 0; i < 8; ++i) {
            t[2 * i] = _mm512_unpacklo_epi32(r[2 * i], r[2 * i + 1]);
            t[2 * i + 1] = _mm512_unpackhi_epi32(r[2 * i], r[2 * i + 1]);
        }
        for (int i = 0; i < 4; ++i) {
            r[4 * i + 0] = _mm512_unpacklo_epi64(t[4 * i + 0], t[4 * i + 2]);
            r[4 * i + 1] = _mm512_unpackhi_epi64(t[4 * i + 0], t[4 * i + 2]);
            r[4 * i + 2] = _mm512_unpacklo_epi64(t[4 * i + 1], t[4 * i + 3]);
            r[4 * i + 3] = _mm512_unpackhi_epi64(t[4 * i + 1], t[4 * i + 3]);
        }
        // r[4 i + c], 128-bit part L: rows 4 i .. 4 i + 3 of column 4 L + c.
        for (int c = 0; c < 4; ++c) {
            t[c] = _mm512_shuffle_i32x4(r[c], r[4 + c], 0x88);
            t[4 + c] = _mm512_shuffle_i32x4(r[c], r[4 + c], 0xDD);
            t[8 + c] = _mm512_shuffle_i32x4(r[8 + c], r[12 + c], 0x88);
            t[12 + c] = _mm512_shuffle_i32x4(r[8 + c], r[12 + c], 0xDD);
        }
        for (int c = 0; c < 4; ++c) {
            r[c] = _mm512_shuffle_i32x4(t[c], t[8 + c], 0x88);
            r[8 + c] = _mm512_shuffle_i32x4(t[c], t[8 + c], 0xDD);
            r[4 + c] = _mm512_shuffle_i32x4(t[4 + c], t[12 + c], 0x88);
            r[12 + c] = _mm512_shuffle_i32x4(t[4 + c], t[12 + c], 0xDD);
        }
    }

    // Kept bits times their multipliers, summed in two steps, give the
    // texel times 256.
    static V Pack(V s, const WaveJob& j) {
        const V words = _mm512_maddubs_epi16(_mm512_and_si512(s, _mm512_set1_epi32(int(j.keep))),
                                             _mm512_set1_epi32(int(j.mul1)));
        return _mm512_srli_epi32(_mm512_madd_epi16(words, _mm512_set1_epi32(int(j.mul2))), 8);
    }
    static void StoreTexels(uint8_t* p, V v) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_cvtepi32_epi16(v));
    }

    static V ZeroIndexMask(const uint8_t* p) {
        const V idx = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        return _mm512_maskz_set1_epi32(_mm512_cmpeq_epi32_mask(idx, _mm512_setzero_si512()), -1);
    }
    template <int kLayout>
    static V Row(const uint8_t* p, const WaveJob& j) {
        if constexpr (kLayout == kWaveIndexed) {
            const V idx = _mm512_cvtepu8_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
            // Entries red << 24 | green << 16 | blue << 8 | alpha: in memory
            // the bytes of a custom image's pixel.
            return Order<kWaveCustImg>(_mm512_i32gather_epi32(idx, j.palette, 4));
        } else if constexpr (kLayout == kWaveRgb) {
            // 48 bytes; each 128-bit part gets its four pixels' 12, then
            // they spread to one lane each with alpha 255.
            const V v = _mm512_maskz_loadu_epi8(0xFFFFFFFFFFFFull, p);
            const V spread = _mm512_permutexvar_epi32(
                _mm512_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0), v);
            const V order = _mm512_broadcast_i32x4(
                _mm_setr_epi8(-128, 0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11));
            return _mm512_or_si512(_mm512_shuffle_epi8(spread, order), _mm512_set1_epi32(0xFF));
        } else {
            return Order<kLayout>(_mm512_loadu_si512(p));
        }
    }
};

}  // namespace

bool DitherAvx512Built() { return true; }
void DitherWaveAvx512(const WaveJob& j, int layout) { WaveRun<Avx512, 1>(j, layout); }

#else

bool DitherAvx512Built() { return false; }
void DitherWaveAvx512(const WaveJob&, int) {}

#endif

}  // namespace gfx
