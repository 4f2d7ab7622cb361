#include "gfx/pixel_dither.h"

#include <algorithm>

#include "gfx/pixel_dither_wave.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gfx {

// pixel_dither_avx512.cpp: built with AVX-512 code generation where the
// compiler targets x86; false when that file was built without it.
bool DitherAvx512Built();
void DitherWaveAvx512(const WaveJob& j, int layout);
// pixel_dither_avx2.cpp: the same with AVX2; `wide`: 256-bit vectors.
bool DitherAvx2Built();
void DitherWaveAvx2(const WaveJob& j, int layout, bool wide);

namespace {

#if defined(__SSE2__)
// Four rows per vector, channels in source order (red, green, blue, alpha
// at bytes 0..3), texels placed by shifts.
struct Sse2 {
    using V = __m128i;
    static constexpr uint32_t kLanes = 4;
    static constexpr uint32_t kPos[4] = {0, 1, 2, 3};
    template <int kLayout>
    static constexpr bool kPartialRow = false;
    static constexpr bool kPartialStore = false;
    template <int kLayout>
    static V RowPartial(const uint8_t*, int32_t, int32_t, int32_t) { return Zero(); }
    static void StoreTexelsPartial(uint8_t*, int32_t, int32_t, int32_t, V) {}

    static V Zero() { return _mm_setzero_si128(); }
    static V Splat(uint32_t v) { return _mm_set1_epi32(int(v)); }
    static V Load(const uint32_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V AddSat(V a, V b) { return _mm_adds_epu8(a, b); }
    static V Srl16By1(V a) { return _mm_srli_epi16(a, 1); }
    static V Select(V m, V a, V b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }
    // Lanes move up by one; lane 0 gets the last lane of `below`, or `v`.
    static V ShiftIn(V a, V below) { return _mm_or_si128(_mm_slli_si128(a, 4), _mm_srli_si128(below, 12)); }
    static V ShiftInValue(V a, uint32_t v) { return _mm_or_si128(_mm_slli_si128(a, 4), _mm_cvtsi32_si128(int(v))); }
    static uint32_t Last(V a) { return uint32_t(_mm_cvtsi128_si32(_mm_srli_si128(a, 12))); }

    static void Transpose(V* v) {
        const V t0 = _mm_unpacklo_epi32(v[0], v[1]), t1 = _mm_unpacklo_epi32(v[2], v[3]);
        const V t2 = _mm_unpackhi_epi32(v[0], v[1]), t3 = _mm_unpackhi_epi32(v[2], v[3]);
        v[0] = _mm_unpacklo_epi64(t0, t1);
        v[1] = _mm_unpackhi_epi64(t0, t1);
        v[2] = _mm_unpacklo_epi64(t2, t3);
        v[3] = _mm_unpackhi_epi64(t2, t3);
    }

    static V Pack(V s, const WaveJob& j) {
        V p = _mm_setzero_si128();
        for (int c = 0; c < 4; ++c) {
            const V k = _mm_and_si128(s, _mm_set1_epi32(int(j.keepCh[c])));
            p = _mm_or_si128(p, _mm_srl_epi32(_mm_sll_epi32(k, _mm_cvtsi32_si128(int(j.left[c]))),
                                              _mm_cvtsi32_si128(int(j.right[c]))));
        }
        return p;
    }
    static void StoreTexels(uint8_t* p, V v) {
        v = _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);  // keeps the low half through the signed pack
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packs_epi32(v, v));
    }

    static V ZeroIndexMask(const uint8_t* p) {
        int32_t four;
        std::memcpy(&four, p, 4);
        const V z = _mm_setzero_si128();
        const V idx = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), z), z);
        return _mm_cmpeq_epi32(idx, z);
    }
    template <int kLayout>
    static V Row(const uint8_t* p, const WaveJob& j) {
        if constexpr (kLayout == kWaveRgba) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        } else if constexpr (kLayout == kWaveCustImg) {
            V v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
            return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
        } else {
            constexpr uint32_t n = WaveBytes(kLayout);
            return _mm_set_epi32(int(WaveOne<Sse2, kLayout>(p + 3 * n, j)), int(WaveOne<Sse2, kLayout>(p + 2 * n, j)),
                                 int(WaveOne<Sse2, kLayout>(p + n, j)), int(WaveOne<Sse2, kLayout>(p, j)));
        }
    }
};
#endif

// Whether the AVX2 kernel runs on 256-bit vectors: everywhere but on the
// first Zen generation (and its refresh), which runs 256-bit work as two
// 128-bit halves (pixel_dither_avx2.cpp).
bool Avx2Wide() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool wide = !__builtin_cpu_is("znver1");
    return wide;
#else
    return true;
#endif
}

DitherKernel BestKernel() {
    if (DitherKernelAvailable(DitherKernel::kAvx512)) return DitherKernel::kAvx512;
    if (DitherKernelAvailable(DitherKernel::kAvx2)) return DitherKernel::kAvx2;
    if (DitherKernelAvailable(DitherKernel::kSse2)) return DitherKernel::kSse2;
    return DitherKernel::kScalar;
}

DitherKernel& Selected() {
    static DitherKernel k = BestKernel();
    return k;
}

// Fills the job's per-format constants for lanes with channel c at byte
// pos[c]. False for formats the kernels do not cover.
bool MasksBuild(const PixelConverter& c, const uint32_t pos[4], WaveJob& j) {
    if (c.bitsPerPixel != 16) return false;
    j.half = j.keep = 0;
    int32_t expo[4];  // where a channel's kept bits go, as a power of two times 256
    for (int ch = 0; ch < 4; ++ch) {
        const uint32_t b = c.bits[ch];
        if (b > 8 || (b && c.shift[ch] + b > 16)) return false;
        const uint32_t cut = 8 - b;
        const uint32_t low = (1u << cut) - 1;
        j.half |= (low >> 1) << (8 * pos[ch]);
        j.keepCh[ch] = (~low & 0xFFu) << (8 * pos[ch]);
        j.keep |= j.keepCh[ch];
        const int32_t move = b ? int32_t(c.shift[ch]) - int32_t(8 * pos[ch] + cut) : 0;
        j.left[ch] = move > 0 ? uint32_t(move) : 0;
        j.right[ch] = move < 0 ? uint32_t(-move) : 0;
        expo[ch] = b ? int32_t(c.shift[ch] + b) : -1;
    }
    // Multipliers for kernels that place the bits by multiply-adds: bytes
    // 0 and 1 (2 and 3) times mul1's bytes make one 16-bit word, which
    // times mul2's word gives the texel times 256. Zero when impossible.
    j.mul1 = j.mul2 = 0;
    for (uint32_t pair = 0; pair < 2; ++pair) {
        int32_t lo = 99;
        for (int ch = 0; ch < 4; ++ch) {
            if (expo[ch] >= 0 && pos[ch] / 2 == pair) lo = std::min(lo, expo[ch]);
        }
        if (lo == 99) continue;
        const int32_t base = std::min(lo, 14);
        uint32_t most = 0;
        for (int ch = 0; ch < 4; ++ch) {
            if (expo[ch] < 0 || pos[ch] / 2 != pair) continue;
            const int32_t k = expo[ch] - base;
            if (k > 6) {
                j.mul1 = j.mul2 = 0;
                return true;
            }
            j.mul1 |= (1u << k) << (8 * pos[ch]);
            most += (j.keepCh[ch] >> (8 * pos[ch])) << k;
        }
        if (most > 32767) {
            j.mul1 = j.mul2 = 0;
            return true;
        }
        j.mul2 |= (1u << base) << (16 * pair);
    }
    return true;
}

}  // namespace

bool DitherKernelAvailable(DitherKernel k) {
    switch (k) {
    case DitherKernel::kScalar:
        return true;
    case DitherKernel::kSse2:
#if defined(__SSE2__)
        return true;
#else
        return false;
#endif
    case DitherKernel::kAvx512:
#if defined(__x86_64__) || defined(__i386__)
        return DitherAvx512Built() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
        return false;
#endif
    case DitherKernel::kAvx2:
    case DitherKernel::kAvx2Narrow:
    case DitherKernel::kAvx2Wide:
#if defined(__x86_64__) || defined(__i386__)
        return DitherAvx2Built() && __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    }
    return false;
}

DitherKernel DitherKernelSelected() { return Selected(); }

bool DitherKernelSelect(DitherKernel k) {
    if (!DitherKernelAvailable(k)) return false;
    Selected() = k;
    return true;
}

namespace {

bool KernelRun(DitherKernel k, const PixelConverter& c, DitherSource layout, uint8_t* dst, uint32_t pitch,
               uint32_t w, uint32_t h, uint32_t x, uint32_t y, const UploadSource& s) {
    if (k == DitherKernel::kScalar || c.bitsPerPixel != 16 || w > 256 || w == 0 || h == 0) return false;
    // The AVX2 and AVX-512 kernels keep alpha, red, green, blue at bytes
    // 0..3 (the pairs their multiply-adds need); the SSE2 one the source
    // order.
    static constexpr uint32_t kArgbPos[4] = {1, 2, 3, 0};
    static constexpr uint32_t kRgbaPos[4] = {0, 1, 2, 3};
    WaveJob j;
    const bool avx2 = k == DitherKernel::kAvx2 || k == DitherKernel::kAvx2Narrow || k == DitherKernel::kAvx2Wide;
    const bool madd = avx2 || k == DitherKernel::kAvx512;
    const uint32_t* pos = madd ? kArgbPos : kRgbaPos;
    if (!MasksBuild(c, pos, j)) return false;
    if (madd && !j.mul2) {
        // Texel layouts the multiply-adds cannot place go the SSE2 way.
        return DitherKernelAvailable(DitherKernel::kSse2) &&
               KernelRun(DitherKernel::kSse2, c, layout, dst, pitch, w, h, x, y, s);
    }
    const uint32_t bytes = layout == DitherSource::kIndexed ? 1 : layout == DitherSource::kRgb ? 3 : 4;
    j.dst = dst;
    j.dstPitch = pitch;
    j.w = w;
    j.h = h;
    j.src = s.pixels + y * size_t(s.pitch) + x * bytes;
    j.srcPitch = s.pitch;
    j.palette = nullptr;
    j.skipZero = false;
    j.texel0 = 0;
    if (layout == DitherSource::kIndexed) {
        j.palette = s.palette;
        j.skipZero = s.transparent;
        j.texel0 = s.devicePalette[0] & 0xFFFF;
    }
    const int wl = layout == DitherSource::kIndexed ? kWaveIndexed
                   : layout == DitherSource::kRgba  ? kWaveRgba
                   : layout == DitherSource::kRgb   ? kWaveRgb
                                                    : kWaveCustImg;
    if (k == DitherKernel::kAvx512) {
        DitherWaveAvx512(j, wl);
        return true;
    }
    if (avx2) {
        DitherWaveAvx2(j, wl, k == DitherKernel::kAvx2Wide || (k == DitherKernel::kAvx2 && Avx2Wide()));
        return true;
    }
#if defined(__SSE2__)
    WaveRun<Sse2, 4>(j, wl);
    return true;
#else
    return false;
#endif
}

}  // namespace

bool DitherRows16(const PixelConverter& c, DitherSource layout, uint8_t* dst, uint32_t pitch,
                  uint32_t w, uint32_t h, uint32_t x, uint32_t y, const UploadSource& s) {
    return KernelRun(Selected(), c, layout, dst, pitch, w, h, x, y, s);
}

}  // namespace gfx
