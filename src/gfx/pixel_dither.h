// Error diffusion into 16-bit texture formats, many rows at a time.
//
// A row's carries depend only on its own pixels to the left and on the row
// above, so rows can run as a wavefront: row k + 1 trails row k by one
// column, and one vector holds the same step of several rows (one 32-bit
// lane per row, one byte per channel). The byte-wise saturating sum gives
// the clamp at 255 for free. The output is bit for bit that of the
// channel-by-channel diffusion in pixel_convert.cpp.
#pragma once

#include <cstdint>

#include "gfx/pixel_convert.h"

namespace gfx {

// The implementations of the diffusion, slowest first. kScalar is the
// channel-by-channel reference and always available; kSse2 exists where the
// compiler targets SSE2; kAvx2 and kAvx512 where the compiler can build them
// and the processor has AVX2, or AVX-512 (F and BW), checked at run time.
// kAvx2 runs on 256-bit vectors, or on 128-bit ones on processors that
// split 256-bit work in two; kAvx2Narrow and kAvx2Wide are the AVX2 kernel
// with one width on any processor with AVX2 (tests and benchmarks).
enum class DitherKernel { kScalar, kSse2, kAvx2, kAvx512, kAvx2Narrow, kAvx2Wide };

// Whether `k` can run on this build and processor.
bool DitherKernelAvailable(DitherKernel k);

// Chooses the kernel for the following uploads (tests and benchmarks; by
// default the fastest available one). False, and nothing changed, when `k`
// is not available.
bool DitherKernelSelect(DitherKernel k);

// The kernel the uploads use now.
DitherKernel DitherKernelSelected();

// Source layouts of the dithered uploads.
enum class DitherSource { kIndexed, kRgba, kRgb, kCustImg };

// Dithers w x h pixels (w <= 256) into the 16-bit format of `c` with the
// selected vector kernel. False when the scalar kernel is selected or the
// format is one the vector kernels do not cover; the caller then runs the
// scalar diffusion.
bool DitherRows16(const PixelConverter& c, DitherSource layout, uint8_t* dst, uint32_t pitch,
                  uint32_t w, uint32_t h, uint32_t x, uint32_t y, const UploadSource& s);

}  // namespace gfx
