// The wavefront diffusion on processors with AVX2: bands of rows in groups
// of four, one group per 128-bit vector or two per 256-bit vector. This
// file alone is built with AVX2 code generation (CMakeLists.txt); it is
// only entered after the processor was found to have AVX2. It includes
// nothing that could emit shared inline code built for AVX2.
//
// The width is the caller's choice (pixel_dither.cpp). Where 256-bit work
// runs whole, bands of sixteen rows in two 256-bit vectors beat eight rows
// in two 128-bit ones (0.83x the time per 256 x 256 tile on an AMD EPYC of
// the third Zen generation): a step does half the instructions for as many
// rows and pays one move across the halves. Processors that run 256-bit
// work as two 128-bit halves (the first Zen generation) keep the 128-bit
// bands: there 256-bit vectors save no work, the move across the halves is
// several operations, and the 256-bit wavefronts measured on them were
// slower. What AVX2 brings to both is the three-operand forms, the byte
// multiply-adds and masked loads at the row ends.
#include "gfx/pixel_dither_wave.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace gfx {

#if defined(__AVX2__)

namespace {

// Four rows per 128-bit vector. Lanes hold alpha, red, green, blue at bytes
// 0..3, so that the byte pairs of a multiply-add are (alpha, red) and
// (green, blue), as in the AVX-512 kernel. The traits of the general
// wavefront, which transparent indexed sources use; the bands below use its
// pixel loads.
struct Avx2Narrow {
    using V = __m128i;
    static constexpr uint32_t kLanes = 4;
    static constexpr uint32_t kPos[4] = {1, 2, 3, 0};
    template <int kLayout>
    static constexpr bool kPartialRow = false;
    static constexpr bool kPartialStore = false;
    template <int kLayout>
    static V RowPartial(const uint8_t*, int32_t, int32_t, int32_t) { return Zero(); }
    static void StoreTexelsPartial(uint8_t*, int32_t, int32_t, int32_t, V) {}

    // The byte shuffle from source pixels to lanes.
    template <int kLayout>
    static V OrderMask() {
        if constexpr (kLayout == kWaveRgba) {
            return _mm_setr_epi8(3, 0, 1, 2, 7, 4, 5, 6, 11, 8, 9, 10, 15, 12, 13, 14);
        } else {
            return _mm_setr_epi8(0, 3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13);
        }
    }
    template <int kLayout>
    static V Order(V v) { return _mm_shuffle_epi8(v, OrderMask<kLayout>()); }
    static V Zero() { return _mm_setzero_si128(); }
    static V Splat(uint32_t v) { return _mm_set1_epi32(int(v)); }
    static V Load(const uint32_t* p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(p)); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V AddSat(V a, V b) { return _mm_adds_epu8(a, b); }
    static V Srl16By1(V a) { return _mm_srli_epi16(a, 1); }
    static V Select(V m, V a, V b) { return _mm_blendv_epi8(b, a, m); }
    static V ShiftIn(V a, V below) { return _mm_alignr_epi8(a, below, 12); }
    static V ShiftInValue(V a, uint32_t v) { return ShiftIn(a, _mm_set1_epi32(int(v))); }
    static uint32_t Last(V a) { return uint32_t(_mm_extract_epi32(a, 3)); }
    [[gnu::always_inline]] static void Transpose(V* v) {
        const V t0 = _mm_unpacklo_epi32(v[0], v[1]), t1 = _mm_unpacklo_epi32(v[2], v[3]);
        const V t2 = _mm_unpackhi_epi32(v[0], v[1]), t3 = _mm_unpackhi_epi32(v[2], v[3]);
        v[0] = _mm_unpacklo_epi64(t0, t1);
        v[1] = _mm_unpackhi_epi64(t0, t1);
        v[2] = _mm_unpacklo_epi64(t2, t3);
        v[3] = _mm_unpackhi_epi64(t2, t3);
    }
    static V Pack(V s, const WaveJob& j) {
        const V words = _mm_maddubs_epi16(_mm_and_si128(s, _mm_set1_epi32(int(j.keep))), _mm_set1_epi32(int(j.mul1)));
        return _mm_srli_epi32(_mm_madd_epi16(words, _mm_set1_epi32(int(j.mul2))), 8);
    }
    static void StoreTexels(uint8_t* p, V v) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi32(v, v));
    }
    static V ZeroIndexMask(const uint8_t* p) {
        int32_t four;
        std::memcpy(&four, p, 4);
        return _mm_cmpeq_epi32(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(four)), _mm_setzero_si128());
    }
    template <int kLayout>
    static V Row(const uint8_t* p, const WaveJob& j) {
        if constexpr (kLayout == kWaveIndexed) {
            return _mm_setr_epi32(int(WaveOne<Avx2Narrow, kLayout>(p, j)), int(WaveOne<Avx2Narrow, kLayout>(p + 1, j)),
                                  int(WaveOne<Avx2Narrow, kLayout>(p + 2, j)), int(WaveOne<Avx2Narrow, kLayout>(p + 3, j)));
        } else if constexpr (kLayout == kWaveRgb) {
            V v = _mm_setzero_si128();
            std::memcpy(&v, p, 12);  // the pixels' 12 bytes, nothing past them
            return _mm_or_si128(_mm_shuffle_epi8(v, _mm_setr_epi8(-128, 0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11)),
                                _mm_set1_epi32(0xFF));
        } else if constexpr (kLayout == kWaveLanes) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        } else {
            return Order<kLayout>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
        }
    }
};

// The vector operations of the bands below on both widths.
inline __m128i AlignUp(__m128i a, __m128i below) { return _mm_alignr_epi8(a, below, 12); }
inline __m256i AlignUp(__m256i a, __m256i below) { return _mm256_alignr_epi8(a, below, 12); }
inline __m128i Avg(__m128i a, __m128i b) { return _mm_avg_epu8(a, b); }
inline __m256i Avg(__m256i a, __m256i b) { return _mm256_avg_epu8(a, b); }
inline __m128i AddSat(__m128i a, __m128i b) { return _mm_adds_epu8(a, b); }
inline __m256i AddSat(__m256i a, __m256i b) { return _mm256_adds_epu8(a, b); }
inline __m128i And(__m128i a, __m128i b) { return _mm_and_si128(a, b); }
inline __m256i And(__m256i a, __m256i b) { return _mm256_and_si256(a, b); }
inline __m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
inline __m256i Or(__m256i a, __m256i b) { return _mm256_or_si256(a, b); }
// Kept bits to texels times 256 (WaveJob::mul1, mul2).
inline __m128i Place(__m128i kept, __m128i mul1, __m128i mul2) {
    return _mm_madd_epi16(_mm_maddubs_epi16(kept, mul1), mul2);
}
inline __m256i Place(__m256i kept, __m256i mul1, __m256i mul2) {
    return _mm256_madd_epi16(_mm256_maddubs_epi16(kept, mul1), mul2);
}
inline __m128i Srl8(__m128i a) { return _mm_srli_epi32(a, 8); }
inline __m256i Srl8(__m256i a) { return _mm256_srli_epi32(a, 8); }
inline __m128i Sll8(__m128i a) { return _mm_slli_epi32(a, 8); }
inline __m256i Sll8(__m256i a) { return _mm256_slli_epi32(a, 8); }
inline __m128i Lo16(__m128i a, __m128i b) { return _mm_unpacklo_epi16(a, b); }
inline __m256i Lo16(__m256i a, __m256i b) { return _mm256_unpacklo_epi16(a, b); }
inline __m128i Hi16(__m128i a, __m128i b) { return _mm_unpackhi_epi16(a, b); }
inline __m256i Hi16(__m256i a, __m256i b) { return _mm256_unpackhi_epi16(a, b); }
// Four vectors of four lanes (per 128-bit half) transposed.
[[gnu::always_inline]] inline void Transpose(__m128i* v) { Avx2Narrow::Transpose(v); }
[[gnu::always_inline]] inline void Transpose(__m256i* v) {
    const __m256i t0 = _mm256_unpacklo_epi32(v[0], v[1]), t1 = _mm256_unpacklo_epi32(v[2], v[3]);
    const __m256i t2 = _mm256_unpackhi_epi32(v[0], v[1]), t3 = _mm256_unpackhi_epi32(v[2], v[3]);
    v[0] = _mm256_unpacklo_epi64(t0, t1);
    v[1] = _mm256_unpackhi_epi64(t0, t1);
    v[2] = _mm256_unpacklo_epi64(t2, t3);
    v[3] = _mm256_unpackhi_epi64(t2, t3);
}

// The widths of the bands: a vector holds one group of four rows per
// 128-bit half.
struct Xmm {
    using V = __m128i;
    static constexpr int32_t kHalves = 1;
    static V Splat(uint32_t v) { return _mm_set1_epi32(int(v)); }
    static V Zero() { return _mm_setzero_si128(); }
    static V Join(__m128i lo, __m128i) { return lo; }
    static __m128i Half(V v, int32_t) { return v; }
    // What lane 0 of vector 0 takes its carries from (in lane 3): the
    // band above's last row, `down`.
    static V Below0(V, V down) { return down; }
    // Four pixels of the row at p0 as lanes (and of the row at p1 in the
    // high half, where there is one).
    template <int kLayout>
    [[gnu::always_inline]] static V Rows(const uint8_t* p0, const uint8_t*, const WaveJob& j) {
        return Avx2Narrow::Row<kLayout>(p0, j);
    }
};

// Two groups per vector, for processors that run 256-bit work whole: in
// half h of vector r lies group r + h R. Each half's lane 0 then takes its
// carries from the same half of vector r - 1, except in vector 0: its low
// half continues the band above (the high half of `down`, the last
// vector), its high half the low half of the last vector; one move across
// the halves per step.
struct Ymm {
    using V = __m256i;
    static constexpr int32_t kHalves = 2;
    static V Splat(uint32_t v) { return _mm256_set1_epi32(int(v)); }
    static V Zero() { return _mm256_setzero_si256(); }
    static V Join(__m128i lo, __m128i hi) { return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1); }
    static __m128i Half(V v, int32_t h) { return h ? _mm256_extracti128_si256(v, 1) : _mm256_castsi256_si128(v); }
    static V Below0(V last, V down) { return _mm256_permute2x128_si256(last, down, 0x03); }
    template <int kLayout>
    [[gnu::always_inline]] static V Rows(const uint8_t* p0, const uint8_t* p1, const WaveJob& j) {
        if constexpr (kLayout == kWaveRgba || kLayout == kWaveCustImg) {
            // One byte shuffle for both rows.
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p0));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1));
            return _mm256_shuffle_epi8(Join(a, b), _mm256_broadcastsi128_si256(Avx2Narrow::OrderMask<kLayout>()));
        } else {
            return Join(Avx2Narrow::Row<kLayout>(p0, j), Avx2Narrow::Row<kLayout>(p1, j));
        }
    }
};

// The wavefront over bands of K = 4 R H rows (R vectors, each with a group
// of four rows in each of its H 128-bit halves), written out for the common
// case: each block of four steps loads four pixels of every row of the
// band, turns them into the four steps' vectors, diffuses, and turns the
// texels back into rows. In whole bands of tiles whose width is a multiple of 4, the blocks where
// some row of the band lies before column 0 or past the last column run on
// staged copies of the band's first and last columns, padded with zero
// lanes; elsewhere they take the per-pixel edge path, and rows past the
// tile's last row read the last row and write to a scratch row, so every
// band is whole. Transparent indexed sources go through the general
// wavefront (Avx2Narrow above).
//
// The carries travel doubled: each lane keeps the bits a channel cuts away
// with the lowest one cleared (2 x carry), so the two carries a pixel
// receives are summed by one byte average, (2a + 2b + 1) >> 1 = a + b,
// and a step needs no shift.
template <int kLayout, int R, class W>
class Bands {
public:
    using V = typename W::V;
    static constexpr int32_t kHalves = W::kHalves;
    static constexpr int32_t K = 4 * R * kHalves;
    static constexpr uint32_t kBytes = WaveBytes(kLayout);

    explicit Bands(const WaveJob& j)
        : j_(j),
          twice_(W::Splat(j.half << 1)),
          keep_(W::Splat(j.keep)),
          mul1_(W::Splat(j.mul1)),
          mul2_(W::Splat(j.mul2)) {
        std::memset(static_cast<void*>(downAll_), 0, sizeof(downAll_));
        std::memset(lead_, 0, sizeof(lead_));
        std::memset(tail_, 0, sizeof(tail_));
    }

    void Run() {
        const int32_t w = int32_t(j_.w);
        const int32_t steps = w + K - 1;
        for (uint32_t r0 = 0; r0 < j_.h; r0 += K) {
            for (int32_t k = 0; k < K; ++k) {
                const uint32_t row = r0 + uint32_t(k) < j_.h ? r0 + uint32_t(k) : j_.h - 1;
                src_[k] = j_.src + row * size_t(j_.srcPitch);
                dst_[k] = r0 + uint32_t(k) < j_.h ? j_.dst + row * size_t(j_.dstPitch) : scratch_;
            }
            V carry[R];  // the carries (doubled) each lane passed at the last step
            for (int32_t r = 0; r < R; ++r) carry[r] = W::Zero();
            // The next band's rows start where no earlier read or write
            // brought them into the cache: ask for their first lines now,
            // while this band runs.
            for (int32_t k = 0; k < K && r0 + K + uint32_t(k) < j_.h; ++k) {
                const size_t row = r0 + K + uint32_t(k);
                _mm_prefetch(reinterpret_cast<const char*>(j_.src + row * j_.srcPitch), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(j_.dst + row * j_.dstPitch), _MM_HINT_T0);
            }
            if (r0 + K <= j_.h && w >= K && w % 4 == 0) {
                // The usual case: the first and last steps, where rows
                // reach outside the tile, run through staged copies.
                Lead(carry);
                Step<kLayout>(src_[0], j_.srcPitch, dst_[0], j_.dstPitch, j_.palette, K, w, carry, down_);
                Tail(carry);
                continue;
            }
            int32_t t = 0;
            for (; t < K - 1; t += 4) Block<true>(t, carry);
            if (r0 + K <= j_.h) {
                t = Step<kLayout>(src_[0], j_.srcPitch, dst_[0], j_.dstPitch, j_.palette, t, w, carry, down_);
            } else {
                for (; t + 4 <= w; t += 4) Block<false>(t, carry);
            }
            for (; t < steps; t += 4) Block<true>(t, carry);
        }
    }

private:
    // Band row of lane 0 of half h of vector r.
    static constexpr int32_t RowOf(int32_t r, int32_t h) { return 4 * (r + h * R); }

    // Four pixels of band row k from column c0; columns outside the row
    // give zero lanes, which pass no carries on.
    template <bool kEdge>
    [[gnu::always_inline]] inline __m128i LoadRow(int32_t k, int32_t c0) const {
        const int32_t w = int32_t(j_.w);
        if (!kEdge || (c0 >= 0 && c0 + 4 <= w)) return Avx2Narrow::Row<kLayout>(src_[k] + c0 * int32_t(kBytes), j_);
        if (c0 + 4 <= 0 || c0 >= w) return _mm_setzero_si128();
        if constexpr (kLayout == kWaveRgba || kLayout == kWaveCustImg) {
            const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
            const __m128i m = _mm_andnot_si128(_mm_cmpgt_epi32(_mm_set1_epi32(-c0), lane),
                                               _mm_cmpgt_epi32(_mm_set1_epi32(w - c0), lane));
            const int* p = reinterpret_cast<const int*>(reinterpret_cast<uintptr_t>(src_[k]) + intptr_t(c0) * 4);
            return Avx2Narrow::Order<kLayout>(_mm_maskload_epi32(p, m));
        }
        alignas(16) uint32_t v[4];
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t c = c0 + i;
            v[i] = c >= 0 && c < w ? WaveOne<Avx2Narrow, kLayout>(src_[k] + c * int32_t(kBytes), j_) : 0;
        }
        return _mm_load_si128(reinterpret_cast<const __m128i*>(v));
    }
    // Four texels (the low or high half of `texels`) into band row k from
    // column c0, dropping those outside the row.
    template <bool kEdge>
    [[gnu::always_inline]] inline void StoreRow(int32_t k, int32_t c0, __m128i texels, bool high) const {
        uint8_t* p = dst_[k] + c0 * 2;
        const int32_t w = int32_t(j_.w);
        if (!kEdge || (c0 >= 0 && c0 + 4 <= w)) {
            if (high) {
                _mm_storeh_pi(reinterpret_cast<__m64*>(p), _mm_castsi128_ps(texels));
            } else {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(p), texels);
            }
            return;
        }
        if (c0 + 4 <= 0 || c0 >= w) return;
        alignas(16) uint16_t t[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(t), texels);
        for (int32_t i = 0; i < 4; ++i) {
            const int32_t c = c0 + i;
            if (c >= 0 && c < w) std::memcpy(dst_[k] + c * 2, &t[(high ? 4 : 0) + i], 2);
        }
    }

    // Step i of a block for every vector of the band: each pixel gets the
    // carries from its left (its lane's last step) and from above (the lane
    // below's last step; see W::Below0 for vector 0), keeps the carries it
    // passes on and places its texels (times 256).
    [[gnu::always_inline]] static void StepCore(const V (*in)[4], int32_t i, const V down, const V twice,
                                                const V keep, const V mul1, const V mul2, V* carry, V* texels) {
        V up[R];
        up[0] = AlignUp(carry[0], W::Below0(carry[R - 1], down));
#pragma GCC unroll 16
        for (int32_t r = 1; r < R; ++r) up[r] = AlignUp(carry[r], carry[r - 1]);
#pragma GCC unroll 16
        for (int32_t r = 0; r < R; ++r) {
            const V sum = AddSat(in[r][i], Avg(carry[r], up[r]));
            carry[r] = And(sum, twice);
            texels[r] = Place(And(sum, keep), mul1, mul2);
        }
    }

    // Steps t .. t + 3: at step t + i, row k of the band is at column
    // t + i - k.
    template <bool kEdge>
    [[gnu::always_inline]] inline void Block(int32_t t, V* carry) {
        V in[R][4];
#pragma GCC unroll 16
        for (int32_t r = 0; r < R; ++r) {
#pragma GCC unroll 4
            for (int32_t m = 0; m < 4; ++m) {
                const int32_t k0 = RowOf(r, 0) + m, k1 = RowOf(r, kHalves - 1) + m;
                in[r][m] = W::Join(LoadRow<kEdge>(k0, t - k0), kHalves > 1 ? LoadRow<kEdge>(k1, t - k1) : __m128i());
            }
            Transpose(in[r]);
        }
        V out[R][4];
        const int32_t w = int32_t(j_.w);
#pragma GCC unroll 4
        for (int32_t i = 0; i < 4; ++i) {
            V texels[R];
            StepCore(in, i, down_[t + i], twice_, keep_, mul1_, mul2_, carry, texels);
#pragma GCC unroll 16
            for (int32_t r = 0; r < R; ++r) out[r][i] = texels[r];
            const int32_t c = t + i - (K - 1);
            if (!kEdge || (c >= 0 && c < w)) down_[c] = carry[R - 1];
        }
#pragma GCC unroll 16
        for (int32_t r = 0; r < R; ++r) {
            // Texels of steps 0 and 2 (1 and 3) side by side in each lane,
            // then interleaved into rows.
            const V p02 = Or(Srl8(out[r][0]), Sll8(out[r][2]));
            const V p13 = Or(Srl8(out[r][1]), Sll8(out[r][3]));
            const V rows01 = Lo16(p02, p13), rows23 = Hi16(p02, p13);
#pragma GCC unroll 2
            for (int32_t h = 0; h < kHalves; ++h) {
                const int32_t k = RowOf(r, h);
                const __m128i a = W::Half(rows01, h), b = W::Half(rows23, h);
                StoreRow<kEdge>(k, t - k, a, false);
                StoreRow<kEdge>(k + 1, t - k - 1, a, true);
                StoreRow<kEdge>(k + 2, t - k - 2, b, false);
                StoreRow<kEdge>(k + 3, t - k - 3, b, true);
            }
        }
    }

    // The first K steps of a whole band through staged copies: each row's
    // first K pixels as lanes after K zero lanes, so every block loads whole
    // vectors; the texels come back as each row's first K (those the later
    // steps have not reached yet are written again by them).
    void Lead(V* carry) {
        constexpr int32_t n = 2 * K;  // lanes and texels per staged row
        for (int32_t k = 0; k < K; ++k) Stage(src_[k], 0, K, lead_ + k * n + K);
        // Column c of the tile is staged column c + K.
        Step<kWaveLanes>(reinterpret_cast<const uint8_t*>(lead_), n * 4, leadOut_, n * 2, nullptr, K, 2 * K, carry,
                         down_ - K);
        for (int32_t k = 0; k < K; ++k) std::memcpy(dst_[k], leadOut_ + (k * n + K) * 2, K * 2);
    }

    // Steps w to the band's end through staged copies: each row's last K
    // pixels as lanes, then K zero lanes. Row k's texels before column w - k
    // came from the steps before; they are staged in first so that each
    // row's last K texels go back whole.
    void Tail(V* carry) {
        constexpr int32_t n = 2 * K;
        const int32_t base = int32_t(j_.w) - K;  // tile column of staged column 0
        for (int32_t k = 0; k < K; ++k) {
            Stage(src_[k], base, K, tail_ + k * n);
            std::memcpy(tailOut_ + k * n * 2, dst_[k] + base * 2, K * 2);
        }
        Step<kWaveLanes>(reinterpret_cast<const uint8_t*>(tail_), n * 4, tailOut_, n * 2, nullptr, K, 2 * K, carry,
                         down_ + base);
        for (int32_t k = 0; k < K; ++k) std::memcpy(dst_[k] + base * 2, tailOut_ + k * n * 2, K * 2);
    }

    // Lanes of `count` pixels (a multiple of 4) of a source row from column c0.
    void Stage(const uint8_t* row, int32_t c0, int32_t count, uint32_t* lanes) const {
        for (int32_t i = 0; i < count; i += 4) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes + i),
                             Avx2Narrow::Row<kLayout>(row + (c0 + i) * int32_t(kBytes), j_));
        }
    }

    // The blocks from step t on where every row of a whole band can be read
    // and written whole (the tile's own rows, or staged copies), up to the
    // last block that ends by step `w`; returns the step after them. `src`
    // and `dst` are column 0 of the band's first row, `down` the column 0 of
    // the carries the band above left. Everything the loop uses is a
    // parameter or a local: the texel stores may alias any memory the
    // compiler cannot see is private (the job, this object's members), which
    // it would otherwise load again after every store.
    template <int kSrc>
    int32_t Step(const uint8_t* src, uint32_t srcPitch, uint8_t* dst, uint32_t dstPitch, const uint32_t* palette,
                 int32_t t, int32_t w, V* carry, V* down) const {
        return Blocks<kSrc>(src, srcPitch, dst, dstPitch, palette, t, w, twice_, keep_, mul1_, mul2_, carry, down);
    }

    template <int kSrc>
    [[gnu::noinline]] static int32_t Blocks(const uint8_t* src, uint32_t srcPitch32, uint8_t* dst,
                                            uint32_t dstPitch32, const uint32_t* palette, int32_t t, int32_t w,
                                            const V twice, const V keep, const V mul1, const V mul2, V* carryIo,
                                            V* down) {
        constexpr int32_t kSrcBytes = int32_t(WaveBytes(kSrc));
        WaveJob pal;  // what the pixel loads read from the job: the palette
        pal.palette = palette;
        // Row k of the band at step t starts at column t - k.
        const ptrdiff_t srcStep = ptrdiff_t(srcPitch32) - kSrcBytes;
        const ptrdiff_t dstStep = ptrdiff_t(dstPitch32) - 2;
        V carry[R];
#pragma GCC unroll 16
        for (int32_t r = 0; r < R; ++r) carry[r] = carryIo[r];
        for (; t + 4 <= w; t += 4) {
            const uint8_t* s = src + ptrdiff_t(t) * kSrcBytes;
            uint8_t* d = dst + ptrdiff_t(t) * 2;
            V in[R][4];
#pragma GCC unroll 16
            for (int32_t r = 0; r < R; ++r) {
#pragma GCC unroll 4
                for (int32_t m = 0; m < 4; ++m) {
                    in[r][m] = W::template Rows<kSrc>(s + (RowOf(r, 0) + m) * srcStep,
                                                      s + (RowOf(r, kHalves - 1) + m) * srcStep, pal);
                }
                Transpose(in[r]);
            }
            V lo[R], hi[R];  // texels of steps 0 and 2 (1 and 3) side by side in each lane
#pragma GCC unroll 4
            for (int32_t i = 0; i < 4; ++i) {
                V texels[R];
                StepCore(in, i, down[t + i], twice, keep, mul1, mul2, carry, texels);
#pragma GCC unroll 16
                for (int32_t r = 0; r < R; ++r) {
                    if (i == 0) lo[r] = Srl8(texels[r]);
                    if (i == 1) hi[r] = Srl8(texels[r]);
                    if (i == 2) lo[r] = Or(lo[r], Sll8(texels[r]));
                    if (i == 3) hi[r] = Or(hi[r], Sll8(texels[r]));
                }
                down[t + i - (K - 1)] = carry[R - 1];
            }
#pragma GCC unroll 16
            for (int32_t r = 0; r < R; ++r) {
                const V rows01 = Lo16(lo[r], hi[r]), rows23 = Hi16(lo[r], hi[r]);
#pragma GCC unroll 2
                for (int32_t h = 0; h < kHalves; ++h) {
                    const int32_t k = RowOf(r, h);
                    const __m128i a = W::Half(rows01, h), b = W::Half(rows23, h);
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + k * dstStep), a);
                    _mm_storeh_pi(reinterpret_cast<__m64*>(d + (k + 1) * dstStep), _mm_castsi128_ps(a));
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(d + (k + 2) * dstStep), b);
                    _mm_storeh_pi(reinterpret_cast<__m64*>(d + (k + 3) * dstStep), _mm_castsi128_ps(b));
                }
            }
        }
#pragma GCC unroll 16
        for (int32_t r = 0; r < R; ++r) carryIo[r] = carry[r];
        return t;
    }

    const WaveJob& j_;
    const V twice_, keep_, mul1_, mul2_;
    const uint8_t* src_[K];
    uint8_t* dst_[K];
    alignas(16) uint8_t scratch_[2 * (256 + K + 4)];
    // Per column: the last vector's carries (the band's last row in lane 3
    // of its last half); K columns before the tile's first take what the
    // steps there leave (never read).
    V downAll_[K + 256 + 2 * K];
    V* const down_ = downAll_ + K;
    alignas(16) uint32_t lead_[K * 2 * K];  // staged rows of Lead, zero lanes first
    alignas(16) uint8_t leadOut_[K * 2 * K * 2];
    alignas(16) uint32_t tail_[K * 2 * K];  // staged rows of Tail, zero lanes last
    alignas(16) uint8_t tailOut_[K * 2 * K * 2];
};

template <int R, class W>
void BandsRun(const WaveJob& j, int layout) {
    switch (layout) {
    case kWaveIndexed:
        if (j.skipZero) {
            WaveRun<Avx2Narrow, 1>(j, layout);
        } else {
            Bands<kWaveIndexed, R, W>(j).Run();
        }
        break;
    case kWaveRgba:
        Bands<kWaveRgba, R, W>(j).Run();
        break;
    case kWaveRgb:
        Bands<kWaveRgb, R, W>(j).Run();
        break;
    default:
        Bands<kWaveCustImg, R, W>(j).Run();
        break;
    }
}

}  // namespace

bool DitherAvx2Built() { return true; }
void DitherWaveAvx2(const WaveJob& j, int layout, bool wide) {
    if (wide) {
        BandsRun<2, Ymm>(j, layout);
    } else {
        BandsRun<2, Xmm>(j, layout);
    }
}

#else

bool DitherAvx2Built() { return false; }
void DitherWaveAvx2(const WaveJob&, int, bool) {}

#endif

}  // namespace gfx
