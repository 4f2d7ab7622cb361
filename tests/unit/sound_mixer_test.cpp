// The software mixer: volume and pan in hundredths of a decibel, resampling,
// looping, saturation, duplicates and two-part locks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "sound/mixer.h"

namespace {

using snd::BufferFormat;
using snd::Mixer;
using snd::MixBuffer;

// A buffer filled with `samples` (interleaved when stereo).
std::unique_ptr<MixBuffer> Filled(Mixer& m, int channels, const std::vector<int16_t>& samples) {
    // A zero size with the last flag set locks the whole buffer in one part, so `n1` is the full
    // byte count and `n2` must be 0; the same zero-size call without the flag is refused in
    // LockSplitsAtTheEndAndRefusesBadRegions.
    auto b = m.CreateBuffer(BufferFormat{static_cast<uint16_t>(channels), snd::kMixRate},
                            static_cast<uint32_t>(samples.size() * 2));
    EXPECT_TRUE(b);
    void *p1, *p2;
    uint32_t n1, n2;
    EXPECT_TRUE(b->Lock(0, 0, &p1, &n1, &p2, &n2, true));
    std::memcpy(p1, samples.data(), n1);
    EXPECT_EQ(n2, 0u);
    EXPECT_TRUE(b->Unlock());
    return b;
}

std::vector<int16_t> Mix(Mixer& m, uint32_t frames) {
    // The output is pre-filled with 12345 so that any frame the mixer leaves unwritten shows up as
    // a mismatch instead of passing as silence.
    std::vector<int16_t> out(frames * 2, 12345);
    m.Mix(out.data(), frames);
    return out;
}

// Converts hundredths of a decibel to a linear amplitude: -2000 gives 10^-1 = 0.1, and -10000 or
// below is taken as exact silence.
double Gain(int hundredthsDb) { return hundredthsDb <= -10000 ? 0.0 : std::pow(10.0, hundredthsDb / 2000.0); }

TEST(SoundMixer, VolumeAndPanAttenuateEachChannel) {
    struct Case {
        int volume, pan;
        double left, right;  // expected linear gains
    } cases[] = {
        {0, 0, 1.0, 1.0},
        {0, -10000, 1.0, 0.0},
        {0, 10000, 0.0, 1.0},
        {0, 693, Gain(-693), 1.0},
        {-693, 0, Gain(-693), Gain(-693)},
        {-693, -693, Gain(-693), Gain(-1386)},
        {-10000, 0, 0.0, 0.0},
    };
    // Mono source into stereo output: source sample i lands at out[2i] (left) and out[2i+1]
    // (right).
    const std::vector<int16_t> src = {30000, -30000, 12345, -1, 0, 7};
    for (const Case& c : cases) {
        Mixer m;
        auto b = Filled(m, 1, src);
        // A positive pan attenuates only the left channel, a negative one only the right, and the
        // volume attenuation adds to it in decibels; volume -693 with pan -693 gives -1386 on the
        // right.
        ASSERT_TRUE(b->SetVolume(c.volume));
        ASSERT_TRUE(b->SetPan(c.pan));
        ASSERT_TRUE(b->Play(false));
        std::vector<int16_t> out = Mix(m, static_cast<uint32_t>(src.size()));
        for (size_t i = 0; i < src.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan << " i " << i);
            EXPECT_NEAR(out[2 * i], src[i] * c.left, 1.0);
            EXPECT_NEAR(out[2 * i + 1], src[i] * c.right, 1.0);
            // Beyond the ±1 tolerance, unity gain must pass samples through bit-exactly and full
            // attenuation must give exact zeros.
            if (c.left == 1.0) { EXPECT_EQ(out[2 * i], src[i]); }
            if (c.right == 1.0) { EXPECT_EQ(out[2 * i + 1], src[i]); }
            if (c.left == 0.0) { EXPECT_EQ(out[2 * i], 0); }
            if (c.right == 0.0) { EXPECT_EQ(out[2 * i + 1], 0); }
        }
    }
}

TEST(SoundMixer, OutOfRangeSettingsAreRefusedAndKeepTheOldValue) {
    Mixer m;
    auto b = Filled(m, 1, {1, 2});
    // A refused setting returns false and leaves the stored value untouched: volume stays -500 and
    // pan keeps its default of 0.
    EXPECT_TRUE(b->SetVolume(-500));
    EXPECT_FALSE(b->SetVolume(1));
    EXPECT_FALSE(b->SetVolume(-10001));
    EXPECT_EQ(b->Volume(), -500);
    EXPECT_FALSE(b->SetPan(10001));
    EXPECT_EQ(b->Pan(), 0);
    EXPECT_FALSE(b->SetFrequency(99));
    EXPECT_FALSE(b->SetFrequency(200001));
    EXPECT_TRUE(b->SetFrequency(88200));
    EXPECT_EQ(b->Frequency(), 88200u);
    // Frequency 0 does not fail; it resets the buffer to the mixer's own rate.
    EXPECT_TRUE(b->SetFrequency(0));
    EXPECT_EQ(b->Frequency(), snd::kMixRate);
}

TEST(SoundMixer, HalfRateInterpolatesLinearlyAndDoubleRateSkips) {
    std::vector<int16_t> ramp;
    // Ramp 0, 1000, ..., 7000, so interpolated values are easy to predict.
    for (int i = 0; i < 8; ++i) ramp.push_back(static_cast<int16_t>(i * 1000));
    {
        Mixer m;
        auto b = Filled(m, 1, ramp);
        b->SetFrequency(snd::kMixRate / 2);
        b->Play(false);
        // At half rate each source step spans two output frames, so output frame i is the linear
        // midpoint value i * 500 (frame 3 lies halfway between 1000 and 2000, giving 1500).
        std::vector<int16_t> out = Mix(m, 16);
        for (int i = 0; i < 15; ++i) EXPECT_EQ(out[2 * i], i * 500) << i;
        // The last half step holds the last sample of a one-shot buffer.
        EXPECT_EQ(out[30], 7000);
        uint32_t status = 0;
        b->GetStatus(&status);
        // Status 0 means the one-shot buffer stopped itself after its last sample.
        EXPECT_EQ(status, 0u);
    }
    {
        Mixer m;
        auto b = Filled(m, 1, ramp);
        b->SetFrequency(snd::kMixRate * 2);
        b->Play(false);
        std::vector<int16_t> out = Mix(m, 6);
        // Double rate takes every second source sample (0, 2, 4, 6) and then runs out after four
        // frames; the remaining frames are silence.
        const int16_t want[6] = {0, 2000, 4000, 6000, 0, 0};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(out[2 * i], want[i]) << i;
    }
}

TEST(SoundMixer, StereoKeepsChannelsAndOneShotEndsWithSilence) {
    Mixer m;
    auto b = Filled(m, 2, {100, -100, 200, -200, 300, -300});
    b->Play(false);
    std::vector<int16_t> out = Mix(m, 5);
    // Three stereo frames fill the first six values; frames 4 and 5 must be written as zeros, not
    // left untouched.
    const int16_t want[10] = {100, -100, 200, -200, 300, -300, 0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[i], want[i]) << i;
    EXPECT_EQ(m.PlayingCount(), 0u);
}

TEST(SoundMixer, LoopingWrapsAndReportsItsCursor) {
    Mixer m;
    auto b = Filled(m, 1, {1, 2, 3});
    b->Play(true);
    std::vector<int16_t> out = Mix(m, 7);
    const int16_t want[7] = {1, 2, 3, 1, 2, 3, 1};
    // Three frames looped over seven output frames play 1,2,3 twice and then one more frame,
    // leaving the cursor at frame 7 mod 3 = 1.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(out[2 * i], want[i]);
    uint32_t play = 99, write = 99, status = 0;
    ASSERT_TRUE(b->GetCurrentPosition(&play, &write));
    // Positions are in bytes: frame 1 of a 16-bit mono buffer is byte 2.
    EXPECT_EQ(play, 2u);  // frame 1 of the mono buffer
    EXPECT_EQ(write, play);
    b->GetStatus(&status);
    EXPECT_EQ(status, snd::kStatusPlaying | snd::kStatusLooping);
    // Stop keeps the cursor; Play goes on from it.
    b->Stop();
    // While stopped, mixing must not advance the cursor.
    Mix(m, 4);
    b->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 2u);
    b->Play(true);
    EXPECT_EQ(Mix(m, 1)[0], 2);
}

TEST(SoundMixer, MixingSaturatesToSixteenBits) {
    Mixer m;
    auto a = Filled(m, 1, {30000, -30000, 20000});
    auto b = Filled(m, 1, {30000, -30000, -20000});
    a->Play(false);
    b->Play(false);
    // Per channel the sums are 60000, -60000 and 0; the first two clamp to the int16 limits.
    std::vector<int16_t> out = Mix(m, 3);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[2], -32768);
    EXPECT_EQ(out[4], 0);
}

TEST(SoundMixer, DuplicatesShareDataAndKeepTheirOwnState) {
    Mixer m;
    auto a = Filled(m, 1, {10, 20, 30, 40});
    auto b = m.Duplicate(*a);
    ASSERT_TRUE(b);
    EXPECT_TRUE(m.Owns(*b));
    b->SetVolume(-10000);
    a->Play(false);
    Mix(m, 2);
    // b is muted, so only a's frames 2 and 3 (30 and 40) are heard.
    b->Play(false);  // b starts at 0, a is at frame 2
    std::vector<int16_t> out = Mix(m, 2);
    EXPECT_EQ(out[0], 30);
    EXPECT_EQ(out[2], 40);
    // Writing through the original shows in the duplicate.
    void *p1, *p2;
    uint32_t n1, n2;
    // Byte offset 0, size 2 covers the first mono sample only.
    ASSERT_TRUE(a->Lock(0, 2, &p1, &n1, &p2, &n2));
    int16_t v = 555;
    std::memcpy(p1, &v, 2);
    a->Unlock();
    b->SetVolume(0);
    b->SetCurrentPosition(0);
    // a has played all four of its frames and ended, so only b contributes to this mix.
    b->Play(false);
    EXPECT_EQ(Mix(m, 1)[0], 555);
    // A duplicate made by another mixer belongs to that one.
    Mixer other;
    auto c = other.Duplicate(*a);
    // Ownership follows the mixer that made the duplicate, not the one that owns the source
    // buffer.
    EXPECT_FALSE(m.Owns(*c));
    EXPECT_TRUE(other.Owns(*c));
}

TEST(SoundMixer, LockSplitsAtTheEndAndRefusesBadRegions) {
    Mixer m;
    auto b = m.CreateBuffer(BufferFormat{1, snd::kMixRate}, 16);
    void *p1 = nullptr, *p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    // Offset 12 with size 8 in a 16-byte buffer: the first part is bytes 12 to 15 and the rest
    // wraps to bytes 0 to 3.
    ASSERT_TRUE(b->Lock(12, 8, &p1, &n1, &p2, &n2));
    EXPECT_EQ(n1, 4u);
    EXPECT_EQ(n2, 4u);
    ASSERT_NE(p2, nullptr);
    const int16_t data[4] = {1, 2, 3, 4};
    // {1,2} lands in frames 6 and 7, and {3,4} wraps into frames 0 and 1, which gives the playback
    // order in `want` below.
    std::memcpy(p1, data, 4);
    std::memcpy(p2, data + 2, 4);
    EXPECT_FALSE(b->Lock(0, 2, &p1, &n1, &p2, &n2));  // one lock at a time
    ASSERT_TRUE(b->Unlock());
    // A second Unlock without an open lock is refused.
    EXPECT_FALSE(b->Unlock());
    b->Play(false);
    std::vector<int16_t> out = Mix(m, 8);
    const int16_t want[8] = {3, 4, 0, 0, 0, 0, 1, 2};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[2 * i], want[i]) << i;
    // Refused regions: an offset equal to the size, a length beyond the size, and a zero size
    // without the whole-buffer flag.
    EXPECT_FALSE(b->Lock(16, 2, &p1, &n1, &p2, &n2));
    EXPECT_FALSE(b->Lock(0, 17, &p1, &n1, &p2, &n2));
    EXPECT_FALSE(b->Lock(0, 0, &p1, &n1, &p2, &n2));
    EXPECT_FALSE(b->SetCurrentPosition(16));
    // 3 bytes is not a whole stereo frame of 4 bytes; three channels are refused at any size.
    EXPECT_FALSE(m.CreateBuffer(BufferFormat{2, snd::kMixRate}, 3));
    EXPECT_FALSE(m.CreateBuffer(BufferFormat{3, snd::kMixRate}, 60));
}

TEST(SoundMixer, AdvanceWithoutOutputMovesCursorsAndEndsOneShots) {
    Mixer m;
    auto once = Filled(m, 1, std::vector<int16_t>(100, 1));
    auto loop = Filled(m, 2, std::vector<int16_t>(200, 1));
    once->Play(false);
    loop->Play(true);
    // A null output still advances every playing buffer by 150 frames.
    m.Mix(nullptr, 150);
    uint32_t status = 0, play = 0;
    once->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    loop->GetCurrentPosition(&play, nullptr);
    // The stereo loop holds 100 frames; 150 mod 100 = 50 frames at 4 bytes each gives byte 200.
    EXPECT_EQ(play, 50u * 4);
    EXPECT_EQ(m.PlayingCount(), 1u);
    // A released buffer leaves the mix.
    loop.reset();
    EXPECT_EQ(m.PlayingCount(), 0u);
}

}  // namespace
