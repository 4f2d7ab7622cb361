// The sixteen fixed blend setups every quad is drawn with.
#pragma once

#include <cstdint>

namespace gfx {

// How a texture stage picks its colour or alpha: from the texture, from the diffuse colour, their
// product, or the stage off.
enum class TexOp : uint8_t { kSelectTexture, kSelectDiffuse, kModulate, kDisabled };
enum class BlendFactor : uint8_t { kZero, kOne, kSrcAlpha, kInvSrcAlpha, kSrcColor };

// One row of kBlendSetups; the factors only apply to rows whose blend flag is set.
struct BlendSetup {
    bool usesTexture;
    bool alphaTest;  // passes alpha > 0
    bool blend;
    BlendFactor src, dst;
    TexOp colorOp, alphaOp;
};

constexpr int kBlendSetupCount = 16;
// kNoSetup equals the table size, one past the last valid index 0..15, so it never selects a row.
constexpr int kNoSetup = 16;
// The setup of opaque fills: the diffuse colour replaces the pixel.
constexpr int kOpaqueFillSetup = 12;

// Short names for the table only.
namespace setup_names {
constexpr TexOp T1 = TexOp::kSelectTexture;
constexpr TexOp T2 = TexOp::kSelectDiffuse;
constexpr TexOp M = TexOp::kModulate;
constexpr TexOp D = TexOp::kDisabled;
constexpr BlendFactor Z = BlendFactor::kZero;
constexpr BlendFactor O = BlendFactor::kOne;
constexpr BlendFactor SA = BlendFactor::kSrcAlpha;
constexpr BlendFactor ISA = BlendFactor::kInvSrcAlpha;
constexpr BlendFactor SC = BlendFactor::kSrcColor;
// Rows are picked by index. Rows 7 and 13 hold the same fields. Rows 5, 6 and 12 neither
// alpha-test nor blend, and 7, 12, 13, 14 and 15 use no texture.
inline constexpr BlendSetup kBlendSetups[kBlendSetupCount] = {
    {true, true, true, O, O, T1, T1},       // 0
    {true, true, true, SA, ISA, T1, T1},    // 1
    {true, true, true, Z, SC, T1, T1},      // 2
    {true, true, true, SA, ISA, T2, M},     // 3
    {true, true, true, O, O, M, T1},        // 4
    {true, false, false, O, Z, T1, T1},     // 5
    {true, false, false, O, Z, M, T1},      // 6
    {false, false, true, O, O, D, D},       // 7
    {true, true, true, O, O, T2, T1},       // 8
    {true, true, true, SA, ISA, T1, M},     // 9
    {true, true, true, SA, ISA, M, M},      // 10
    {true, true, true, SA, O, M, M},        // 11
    {false, false, false, O, Z, D, D},      // 12
    {false, false, true, O, O, D, D},       // 13
    {false, false, true, Z, SC, D, D},      // 14
    {false, false, true, SA, ISA, D, D},    // 15
};
}  // namespace setup_names
using setup_names::kBlendSetups;


}  // namespace gfx
