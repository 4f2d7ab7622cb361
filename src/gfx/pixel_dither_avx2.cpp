// The wavefront diffusion with AVX2: eight rows per vector. This file alone
// is built with AVX2 code generation (CMakeLists.txt); it is only entered
// after the processor was found to have AVX2. It includes nothing that could
// emit shared inline code built for AVX2.
#include "gfx/pixel_dither_wave.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace gfx {

#if defined(__AVX2__)

namespace {

// Lanes hold alpha, red, green, blue at bytes 0..3, so that the byte pairs
// of a multiply-add are (alpha, red) and (green, blue), as in the AVX-512
// kernel.
struct Avx2 {
    using V = __m256i;
    static constexpr uint32_t kLanes = 8;
    static constexpr uint32_t kPos[4] = {1, 2, 3, 0};

    // Rows that start before column 0 or end past the last column load only
    // their columns from .. to - 1 (masked; the other lanes' memory is not
    // read). Texels are 16-bit, which AVX2 cannot store under a mask.
    template <int kLayout>
    static constexpr bool kPartialRow = kLayout == kWaveRgba || kLayout == kWaveCustImg;
    static constexpr bool kPartialStore = false;
    template <int kLayout>
    static V RowPartial(const uint8_t* row, int32_t c0, int32_t from, int32_t to) {
        const V lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const V m = _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(from), lane),
                                        _mm256_cmpgt_epi32(_mm256_set1_epi32(to), lane));
        const int* p = reinterpret_cast<const int*>(reinterpret_cast<uintptr_t>(row) + intptr_t(c0) * 4);
        return Order<kLayout>(_mm256_maskload_epi32(p, m));
    }
    static void StoreTexelsPartial(uint8_t*, int32_t, int32_t, int32_t, V) {}

    // Four-byte pixels into lane order.
    template <int kLayout>
    static V Order(V v) {
        if constexpr (kLayout == kWaveRgba) {
            return _mm256_shuffle_epi8(
                v, _mm256_setr_epi8(3, 0, 1, 2, 7, 4, 5, 6, 11, 8, 9, 10, 15, 12, 13, 14, 3, 0, 1, 2, 7, 4, 5, 6, 11,
                                    8, 9, 10, 15, 12, 13, 14));
        } else {  // alpha, blue, green, red
            return _mm256_shuffle_epi8(
                v, _mm256_setr_epi8(0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 0, 3, 2, 1, 4, 7, 6, 5, 8,
                                    11, 10, 9, 12, 15, 14, 13));
        }
    }

    static V Zero() { return _mm256_setzero_si256(); }
    static V Splat(uint32_t v) { return _mm256_set1_epi32(int(v)); }
    static V Load(const uint32_t* p) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(p)); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V AddSat(V a, V b) { return _mm256_adds_epu8(a, b); }
    static V Srl16By1(V a) { return _mm256_srli_epi16(a, 1); }
    static V Select(V m, V a, V b) { return _mm256_blendv_epi8(b, a, m); }
    // Lanes move up by one; lane 0 gets the last lane of `below`.
    static V ShiftIn(V a, V below) { return _mm256_alignr_epi8(a, _mm256_permute2x128_si256(below, a, 0x21), 12); }
    static V ShiftInValue(V a, uint32_t v) { return ShiftIn(a, _mm256_set1_epi32(int(v))); }
    static uint32_t Last(V a) { return uint32_t(_mm256_extract_epi32(a, 7)); }

    [[gnu::always_inline]] static void Transpose(V* r) {
        V t[8];
        for (int i = 0; i < 4; ++i) {
            t[2 * i] = _mm256_unpacklo_epi32(r[2 * i], r[2 * i + 1]);
            t[2 * i + 1] = _mm256_unpackhi_epi32(r[2 * i], r[2 * i + 1]);
        }
        V u[8];
        for (int i = 0; i < 2; ++i) {
            u[4 * i + 0] = _mm256_unpacklo_epi64(t[4 * i + 0], t[4 * i + 2]);
            u[4 * i + 1] = _mm256_unpackhi_epi64(t[4 * i + 0], t[4 * i + 2]);
            u[4 * i + 2] = _mm256_unpacklo_epi64(t[4 * i + 1], t[4 * i + 3]);
            u[4 * i + 3] = _mm256_unpackhi_epi64(t[4 * i + 1], t[4 * i + 3]);
        }
        // u[4 i + c], 128-bit half H: rows 4 i .. 4 i + 3 of column 4 H + c.
        for (int c = 0; c < 4; ++c) {
            r[c] = _mm256_permute2x128_si256(u[c], u[4 + c], 0x20);
            r[4 + c] = _mm256_permute2x128_si256(u[c], u[4 + c], 0x31);
        }
    }

    // Kept bits times their multipliers, summed in two steps, give the
    // texel times 256.
    static V Pack(V s, const WaveJob& j) {
        const V words = _mm256_maddubs_epi16(_mm256_and_si256(s, _mm256_set1_epi32(int(j.keep))),
                                             _mm256_set1_epi32(int(j.mul1)));
        return _mm256_srli_epi32(_mm256_madd_epi16(words, _mm256_set1_epi32(int(j.mul2))), 8);
    }
    static void StoreTexels(uint8_t* p, V v) {
        const V words = _mm256_permute4x64_epi64(_mm256_packus_epi32(v, v), 0x08);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm256_castsi256_si128(words));
    }

    static V ZeroIndexMask(const uint8_t* p) {
        const V idx = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
        return _mm256_cmpeq_epi32(idx, _mm256_setzero_si256());
    }
    template <int kLayout>
    static V Row(const uint8_t* p, const WaveJob& j) {
        if constexpr (kLayout == kWaveIndexed) {
            const V idx = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
            // Entries red << 24 | green << 16 | blue << 8 | alpha: in memory
            // the bytes of a custom image's pixel.
            return Order<kWaveCustImg>(_mm256_i32gather_epi32(reinterpret_cast<const int*>(j.palette), idx, 4));
        } else if constexpr (kLayout == kWaveRgb) {
            // 24 bytes: pixels 0..3 from the first 16, pixels 4..7 from the
            // 16 that start at byte 8; each spreads to one lane per pixel
            // with alpha 255.
            const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8));
            const V v = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
            const V order = _mm256_setr_epi8(-128, 0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128, 4,
                                             5, 6, -128, 7, 8, 9, -128, 10, 11, 12, -128, 13, 14, 15);
            return _mm256_or_si256(_mm256_shuffle_epi8(v, order), _mm256_set1_epi32(0xFF));
        } else {
            return Order<kLayout>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
        }
    }
};

}  // namespace

bool DitherAvx2Built() { return true; }
void DitherWaveAvx2(const WaveJob& j, int layout) { WaveRun<Avx2, 1>(j, layout); }

#else

bool DitherAvx2Built() { return false; }
void DitherWaveAvx2(const WaveJob&, int) {}

#endif

}  // namespace gfx
