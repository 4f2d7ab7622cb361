// The wavefront diffusion shared by the vector kernels (pixel_dither.h).
// Included by one source file per instruction set, which supplies a traits
// type with the vector operations; everything here has internal linkage so
// that code built for one instruction set never stands in for another's.
#pragma once

#include <cstdint>
#include <cstring>

namespace gfx {

// One dithered upload, prepared for a kernel whose lanes hold the channels
// at the byte positions the kernel asked for.
struct WaveJob {
    uint8_t* dst;        // texel (0, 0); 16-bit texels
    uint32_t dstPitch;
    uint32_t w, h;       // w <= 256
    const uint8_t* src;  // source pixel (0, 0)
    uint32_t srcPitch;
    uint32_t half;        // per byte: the bits a channel cuts away, halved
    uint32_t keep;        // per byte: the bits a channel keeps
    uint32_t keepCh[4];   // the same for one channel at a time
    uint32_t left[4];     // per channel: shift from its kept bits to its texel place
    uint32_t right[4];    //   (one of the two is 0)
    uint32_t mul1, mul2;  // multipliers placing kept bits (times 256) by two multiply-adds
    const uint32_t* palette;  // indexed sources: red << 24 | green << 16 | blue << 8 | alpha
    bool skipZero;                // indexed sources: index 0 is copied as texel0
    uint32_t texel0;
};

// kWaveLanes: pixels already converted to lanes in the kernel's channel
// order (the AVX2 kernel stages a band's first and last columns that way).
enum WaveLayout { kWaveIndexed, kWaveRgba, kWaveRgb, kWaveCustImg, kWaveLanes };

namespace {

constexpr uint32_t WaveBytes(int layout) {
    return layout == kWaveIndexed ? 1 : layout == kWaveRgb ? 3 : 4;
}

// A source pixel as a lane, channel c at byte kPos[c].
template <class T, int kLayout>
inline uint32_t WaveOne(const uint8_t* p, const WaveJob& j) {
    uint32_t r, g, b, a;
    switch (kLayout) {
    case kWaveIndexed: {
        const uint32_t e = j.palette[*p];
        r = e >> 24, g = (e >> 16) & 0xFF, b = (e >> 8) & 0xFF, a = e & 0xFF;
        break;
    }
    case kWaveRgba:
        r = p[0], g = p[1], b = p[2], a = p[3];
        break;
    case kWaveRgb:
        r = p[0], g = p[1], b = p[2], a = 255;
        break;
    default:  // alpha, blue, green, red
        r = p[3], g = p[2], b = p[1], a = p[0];
        break;
    }
    return r << (8 * T::kPos[0]) | g << (8 * T::kPos[1]) | b << (8 * T::kPos[2]) | a << (8 * T::kPos[3]);
}

// B pixels of row `row` from column c0 (negative or past the end: lanes of
// zero, which pass no carries on). `skip` gets the lanes of index 0 on
// transparent indexed sources.
template <class T, int kLayout, bool kSkip>
[[gnu::always_inline]] inline typename T::V WaveLoad(const WaveJob& j, const uint8_t* row, int32_t c0, typename T::V* skip) {
    constexpr int32_t B = T::kLanes;
    constexpr uint32_t kBytes = WaveBytes(kLayout);
    const int32_t w = int32_t(j.w);
    if (c0 >= 0 && c0 + B <= w) {
        if constexpr (kSkip) *skip = T::ZeroIndexMask(row + c0);
        return T::template Row<kLayout>(row + c0 * kBytes, j);
    }
    if (c0 + B <= 0 || c0 >= w) {
        if constexpr (kSkip) *skip = T::Zero();
        return T::Zero();
    }
    if constexpr (!kSkip && T::template kPartialRow<kLayout>) {
        const int32_t from = c0 < 0 ? -c0 : 0;
        const int32_t to = c0 + B > w ? w - c0 : B;
        return T::template RowPartial<kLayout>(row, c0, from, to);
    }
    alignas(64) uint32_t v[B];
    alignas(64) uint32_t m[B];
    for (int32_t i = 0; i < B; ++i) {
        const int32_t c = c0 + i;
        const bool in = c >= 0 && c < w;
        v[i] = in ? WaveOne<T, kLayout>(row + c * kBytes, j) : 0;
        m[i] = kSkip && in && row[c] == 0 ? ~0u : 0u;
    }
    if constexpr (kSkip) *skip = T::Load(m);
    return T::Load(v);
}

// B texels (low 16 bits of each lane) into row `row` from column c0,
// dropping those outside the row.
template <class T>
[[gnu::always_inline]] inline void WaveStore(const WaveJob& j, uint8_t* row, int32_t c0, typename T::V v) {
    constexpr int32_t B = T::kLanes;
    const int32_t w = int32_t(j.w);
    if (c0 >= 0 && c0 + B <= w) {
        T::StoreTexels(row + c0 * 2, v);
        return;
    }
    if (c0 + B <= 0 || c0 >= w) return;
    const int32_t from = c0 < 0 ? -c0 : 0;
    const int32_t to = c0 + B > w ? w - c0 : B;
    if constexpr (T::kPartialStore) {
        T::StoreTexelsPartial(row, c0, from, to, v);
        return;
    }
    alignas(64) uint16_t t[B];
    T::StoreTexels(reinterpret_cast<uint8_t*>(t), v);
    std::memcpy(row + (c0 + from) * 2, t + from, size_t(to - from) * 2);
}

// The diffusion over groups of K = B x R rows. Within a group lane k of the
// vectors is row k; at step t it works on column t - k. Its carry to the
// right stays in its lane for the next step; its carry downwards moves one
// lane up for the next step, where row k + 1 reaches this column. The last
// row's downward carries wait in `down` for the next group's first row.
// Steps come in blocks of B: each row's B pixels are loaded together and a
// transpose turns them into the B steps' vectors (and back for the texels).
template <class T, int kLayout, bool kSkip, int R>
void Wave(const WaveJob& j) {
    using V = typename T::V;
    constexpr uint32_t B = T::kLanes;
    constexpr uint32_t K = B * R;
    alignas(64) uint32_t down[256 + K + B];
    std::memset(down, 0, sizeof(down));
    const V half = T::Splat(j.half);
    const V texel0 = T::Splat(j.texel0);
    const int32_t w = int32_t(j.w);
    for (uint32_t r0 = 0; r0 < j.h; r0 += K) {
        const uint32_t rows = j.h - r0 < K ? j.h - r0 : K;
        V carry[R];  // the carries each lane passed at the last step (downwards)
        V leftc[R];  // transparent indexed: the carries to the right, when they differ
        for (uint32_t r = 0; r < R; ++r) carry[r] = leftc[r] = T::Zero();
        const uint32_t steps = j.w + K - 1;
        for (uint32_t t = 0; t < steps; t += B) {
            V in[R][B];
            V skip[R][B];
            for (uint32_t r = 0; r < R; ++r) {
#pragma GCC unroll 16
                for (uint32_t m = 0; m < B; ++m) {
                    const uint32_t k = r * B + m;
                    if (k >= rows) {
                        in[r][m] = skip[r][m] = T::Zero();
                        continue;
                    }
                    in[r][m] = WaveLoad<T, kLayout, kSkip>(j, j.src + (r0 + k) * size_t(j.srcPitch),
                                                          int32_t(t) - int32_t(k), &skip[r][m]);
                }
                T::Transpose(in[r]);
                if constexpr (kSkip) T::Transpose(skip[r]);
            }
            V out[R][B];
#pragma GCC unroll 16
            for (uint32_t i = 0; i < B; ++i) {
                V up[R];
                up[0] = T::ShiftInValue(carry[0], down[t + i]);
                for (uint32_t r = 1; r < R; ++r) up[r] = T::ShiftIn(carry[r], carry[r - 1]);
                for (uint32_t r = 0; r < R; ++r) {
                    const V s = T::AddSat(T::AddSat(in[r][i], kSkip ? leftc[r] : carry[r]), up[r]);
                    const V e = T::And(T::Srl16By1(s), half);
                    V px = T::Pack(s, j);
                    if constexpr (kSkip) {
                        const V m = skip[r][i];
                        leftc[r] = T::Select(m, leftc[r], e);
                        carry[r] = T::Select(m, up[r], e);
                        px = T::Select(m, texel0, px);
                    } else {
                        carry[r] = e;
                    }
                    out[r][i] = px;
                }
                const int32_t c = int32_t(t + i) - int32_t(K - 1);
                if (c >= 0 && c < w) down[c] = T::Last(carry[R - 1]);
            }
            for (uint32_t r = 0; r < R; ++r) {
                T::Transpose(out[r]);
#pragma GCC unroll 16
                for (uint32_t m = 0; m < B; ++m) {
                    const uint32_t k = r * B + m;
                    if (k >= rows) break;
                    WaveStore<T>(j, j.dst + (r0 + k) * size_t(j.dstPitch), int32_t(t) - int32_t(k), out[r][m]);
                }
            }
        }
    }
}

// The kernel for a layout, with or without transparent index 0.
template <class T, int R>
void WaveRun(const WaveJob& j, int layout) {
    switch (layout) {
    case kWaveIndexed:
        if (j.skipZero) {
            Wave<T, kWaveIndexed, true, R>(j);
        } else {
            Wave<T, kWaveIndexed, false, R>(j);
        }
        break;
    case kWaveRgba:
        Wave<T, kWaveRgba, false, R>(j);
        break;
    case kWaveRgb:
        Wave<T, kWaveRgb, false, R>(j);
        break;
    default:
        Wave<T, kWaveCustImg, false, R>(j);
        break;
    }
}

}  // namespace
}  // namespace gfx
