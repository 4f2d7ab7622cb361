/*
 * Pins script::Rand to exact outputs from fixed seeds, so any change to how it steps or how a
 * method maps a draw fails a test. Each Draw advances a 32-bit state once and returns its low 15
 * bits, so a draw lies in 0..32767. The method tests compare whole sequences and also check that
 * each method leaves the state where the same number of plain Draws would. A sweep over all 32768
 * draws checks the bounds, and Shuffle is compared with a model built from Index calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <vector>

#include "script/rand.h"

namespace {

using script::Rand;

// The generator's raw steps from fixed seeds: state and the low 15 bits.
TEST(Rand, StepsFromFixedSeeds) {
    // states[i] and draws[i] belong to the same step i. The first state from seed 1 is 1664525
    // above the one from seed 0, as a step that multiplies the state by one constant and adds
    // another would give.
    struct Case {
        uint32_t seed;
        std::vector<uint32_t> states;
        std::vector<uint32_t> draws;
    } cases[] = {
        {0, {1013904223u, 1196435762u, 3519870697u, 2868466484u}, {29535, 10546, 30441, 21300}},
        {1, {1015568748u, 1586005467u, 2165703038u, 3027450565u}, {22892, 1499, 382, 15045}},
        {12345, {87628868u, 71072467u, 2332836374u, 2726892157u}, {7236, 31443, 16918, 4733}},
        {0xFFFFFFFFu, {1012239698u, 806866057u, 579071060u, 2709482403u}, {3410, 19593, 27732, 27555}},
    };
    for (const Case& c : cases) {
        Rand r(c.seed);
        for (size_t i = 0; i < c.states.size(); ++i) {
            // Draw is called before State, so each draw is the low 15 bits of the state after its
            // own step: 1013904223 mod 32768 = 29535.
            EXPECT_EQ(r.Draw(), c.draws[i]) << "seed " << c.seed << " step " << i;
            EXPECT_EQ(r.State(), c.states[i]) << "seed " << c.seed << " step " << i;
        }
    }
}

// Every method takes exactly one step per call and maps the draw as fixed:
// five calls from a known seed give a known sequence.
TEST(Rand, MethodSequencesFromFixedSeeds) {
    using Op = std::function<int64_t(Rand&)>;
    using V = std::vector<int64_t>;
    // The Range values from seed 0 follow lo + draw * (hi - lo) / 32768, with the quotient
    // truncated toward zero. The first draw, 29535, gives 29535 * 10 / 32768 = 9.01, so Range(0,
    // 10) is 9 and Range(10, 0) is 10 - 9 = 1.
    struct Case {
        const char* what;
        uint32_t seed;
        Op op;
        V want;
    } cases[] = {
        {"Range(0, 10)", 0, [](Rand& r) { return r.Range(0, 10); }, V{9, 3, 9, 6, 7}},
        {"Range(10, 0)", 0, [](Rand& r) { return r.Range(10, 0); }, V{1, 7, 1, 4, 3}},
        {"Range(-5, 5)", 1, [](Rand& r) { return r.Range(-5, 5); }, V{1, -5, -5, -1, 3}},
        {"Range(5, 5)", 12345, [](Rand& r) { return r.Range(5, 5); }, V{5, 5, 5, 5, 5}},
        {"Range(0, 131072)", 0, [](Rand& r) { return r.Range(0, 131072); },
         V{118140, 42184, 121764, 85200, 103436}},
        // Wide ranges stay spread over the whole range (a wrapping 32-bit
        // product would give 114904, 59694, 11481, 125736, 2722).
        {"Range(0, 1000000)", 0, [](Rand& r) { return r.Range(0, 1000000); },
         V{901336, 321838, 928985, 650024, 789154}},
        {"Range(INT32_MIN, INT32_MAX)", 0, [](Rand& r) { return r.Range(INT32_MIN, INT32_MAX); },
         V{1723727871, -765198337, 1842479103, 644349951, 1241907199}},
        {"Range(INT32_MAX, INT32_MIN)", 0, [](Rand& r) { return r.Range(INT32_MAX, INT32_MIN); },
         V{-1723727872, 765198336, -1842479104, -644349952, -1241907200}},
        {"Lim(100)", 12345, [](Rand& r) { return r.Lim(100); }, V{22, 95, 51, 14, 38}},
        {"Lim(1)", 12345, [](Rand& r) { return r.Lim(1); }, V{0, 0, 0, 0, 0}},
        {"Lim(0)", 12345, [](Rand& r) { return r.Lim(0); }, V{0, 0, 0, 0, 0}},
        {"Lim(32768) is the draw", 12345, [](Rand& r) { return r.Lim(32768); },
         V{7236, 31443, 16918, 4733, 12728}},
        {"Lim(1000000)", 12345, [](Rand& r) { return r.Lim(1000000); },
         V{220825, 959564, 516296, 144439, 388427}},
        {"Lim(-100) as unsigned", 12345, [](Rand& r) { return r.Lim(-100); },
         V{131049, 130976, 131020, 131057, 131033}},
        {"Bool", 0, [](Rand& r) { return r.Bool(); }, V{1, 0, 1, 1, 1}},
        {"Index(7)", 1, [](Rand& r) { return static_cast<int64_t>(r.Index(7)); }, V{4, 0, 0, 3, 5}},
        {"Prob(16384)", 0, [](Rand& r) { return r.Prob(16384); }, V{0, 1, 0, 0, 0}},
        {"Prob(50, 100)", 0, [](Rand& r) { return r.Prob(50, 100); }, V{0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Rand r(c.seed);
        V got;
        for (size_t i = 0; i < c.want.size(); ++i) got.push_back(c.op(r));
        EXPECT_EQ(got, c.want) << c.what;
        // A second generator stepped by Draw alone, once per call, gives the state each method
        // must leave. A method that drew twice, or not at all, fails here even if its values
        // matched.
        Rand steps(c.seed);
        for (size_t i = 0; i < c.want.size(); ++i) steps.Draw();
        EXPECT_EQ(r.State(), steps.State()) << c.what << ": one step per call";
    }
}

TEST(Rand, FloatSequencesAreSinglePrecision) {
    using V = std::vector<float>;
    struct Case {
        const char* what;
        uint32_t seed;
        std::function<float(Rand&)> op;
        V want;
    } cases[] = {
        {"FRange(1.5, 2.25)", 0, [](Rand& r) { return r.FRange(1.5f, 2.25f); },
         V{0x1.16874p+1f, 0x1.bdcbp+0f, 0x1.192ecp+1f, 0x1.fccep+0f, 0x1.0bc24p+1f}},
        {"FRange(0.1, 0.7)", 0, [](Rand& r) { return r.FRange(0.1f, 0.7f); },
         V{0x1.481732p-1f, 0x1.2c2332p-2f, 0x1.50959ap-1f, 0x1.f5c664p-2f, 0x1.25a0ccp-1f}},
        {"FLim(3.3)", 1, [](Rand& r) { return r.FLim(3.3f); },
         V{0x1.27179ap+1f, 0x1.352b32p-3f, 0x1.3b2666p-5f, 0x1.83e1p+0f, 0x1.68fp+1f}},
    };
    // EXPECT_EQ on floats demands the exact bits, so computing in double and rounding late, or
    // changing the order of the operations, fails these cases.
    for (const Case& c : cases) {
        Rand r(c.seed);
        V got;
        for (size_t i = 0; i < c.want.size(); ++i) got.push_back(c.op(r));
        EXPECT_EQ(got, c.want) << c.what;
    }
}

// The bounds that hold for every possible draw, checked over all 32768 of
// them (the low 15 bits of the state run through every value).
TEST(Rand, BoundsHoldForEveryDraw) {
    Rand r(0);
    for (int i = 0; i < 32768; ++i) {
        // probe holds the state before the i-th draw. Each Rand(probe) is a fresh copy, so every
        // method below sees that same draw, and only r advances, at the end of the loop.
        Rand probe = r;
        ASSERT_EQ(Rand(probe).Range(5, 5), 5);
        int32_t up = Rand(probe).Range(0, 10);
        ASSERT_TRUE(up >= 0 && up <= 9) << up;
        int32_t down = Rand(probe).Range(10, 0);
        ASSERT_TRUE(down >= 1 && down <= 10) << down;
        int32_t wide = Rand(probe).Range(INT32_MIN, INT32_MAX);
        // A draw is at most 32767, so the product stays short of the full span and INT32_MAX is
        // never returned.
        ASSERT_LT(wide, INT32_MAX);
        ASSERT_EQ(Rand(probe).Lim(1), 0u);
        ASSERT_EQ(Rand(probe).Lim(0), 0u);
        ASSERT_LT(Rand(probe).Lim(1000000), 1000000u);
        ASSERT_LT(Rand(probe).Index(3), 3u);
        ASSERT_TRUE(Rand(probe).Prob(32767));
        ASSERT_TRUE(Rand(probe).Prob(5, 0));
        uint32_t draw = Rand(probe).Draw();
        // Prob(0) is true only for draw 0, so a draw equal to the limit counts as a hit. That is
        // also why Prob(32767) holds for every draw.
        ASSERT_EQ(Rand(probe).Prob(0), draw == 0) << draw;
        // Bool is true only for draws above 16384, so draw 16384 itself gives false.
        ASSERT_EQ(Rand(probe).Bool(), draw > 16384) << draw;
        r.Draw();
    }
}

TEST(Rand, ShuffleDrawsTwicePerSwapAndKeepsTheItems) {
    // With count 0 there are two swaps per item ({1, 0, 2} and {5, 0, 10}); otherwise there are
    // length * count swaps ({5, 3, 15} and {4, 1, 4}). Length 0 calls the callback zero times.
    struct Case {
        size_t length;
        uint32_t count;
        uint32_t swaps;
    } cases[] = {{0, 0, 0}, {1, 0, 2}, {5, 0, 10}, {5, 3, 15}, {4, 1, 4}};
    for (const Case& c : cases) {
        std::vector<int> items(c.length);
        std::iota(items.begin(), items.end(), 0);
        Rand r(7), model(7);
        uint32_t calls = 0;
        std::vector<int> expected = items;
        // The callback only swaps; Shuffle just chooses the index pairs and hands them over.
        r.Shuffle(c.length, c.count, [&](size_t i, size_t j) {
            ++calls;
            std::swap(items[i], items[j]);
        });
        // The model draws two Index values per swap, in this order. Matching items and matching
        // final state together mean Shuffle made exactly these draws and no others.
        for (uint32_t k = 0; k < c.swaps; ++k) {
            size_t i = model.Index(c.length);
            size_t j = model.Index(c.length);
            std::swap(expected[i], expected[j]);
        }
        EXPECT_EQ(calls, c.swaps) << "length " << c.length << " count " << c.count;
        EXPECT_EQ(items, expected) << "length " << c.length << " count " << c.count;
        EXPECT_EQ(r.State(), model.State());
    }
}

}  // namespace
