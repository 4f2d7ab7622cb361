// The Ogg memory reader against libvorbisfile, and its behaviour on
// damaged data.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "sound/ogg_mem_reader.h"
#include "sound_test_util.h"

namespace {

using snd::OggMemReader;
using soundtest::Fixture;
using soundtest::ReferenceDecode;

// Decodes `data` from an exact-size heap copy (so a read outside it is
// caught) with reads of `piece` bytes.
std::vector<int16_t> Decode(const std::string& data, uint32_t piece, bool* opened = nullptr,
                            int* channels = nullptr) {
    // The copy is exactly `data.size()` bytes; one byte is allocated for empty input so the
    // pointer still refers to an allocation.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[data.size() ? data.size() : 1]);
    std::memcpy(copy.get(), data.data(), data.size());
    OggMemReader r;
    std::vector<int16_t> out;
    bool ok = r.Open(copy.get(), data.size());
    if (opened) *opened = ok;
    if (!ok) return out;
    if (channels) *channels = r.Channels();
    std::vector<uint8_t> buf(piece);
    // The guard bounds the loop if the reader never reports its end.
    for (int guard = 0; guard < 1000000; ++guard) {
        uint32_t n = r.Read(buf.data(), piece);
        if (n == 0) break;
        // Every read must return whole frames of 16-bit samples.
        EXPECT_EQ(n % (2 * r.Channels()), 0u);
        size_t at = out.size();
        out.resize(at + n / 2);
        std::memcpy(out.data() + at, buf.data(), n);
    }
    EXPECT_EQ(r.Read(buf.data(), piece), 0u);  // stays at the end
    r.Close();
    // A second Close on a closed reader must be harmless.
    r.Close();
    return out;
}

TEST(SoundOgg, DecodesExactlyAsVorbisfileWhateverTheReadSize) {
    struct Case {
        const char* file;
        int channels;
    } cases[] = {{"tone_stereo.ogg", 2}, {"tone_mono.ogg", 1}, {"short_mono.ogg", 1}, {"loud_mono.ogg", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string data = Fixture(c.file);
        int refChannels = 0, overRange = 0;
        std::vector<int16_t> ref = ReferenceDecode(data, &refChannels, &overRange);
        ASSERT_EQ(refChannels, c.channels);
        ASSERT_GT(ref.size(), 100u);
        // Piece sizes range from a single stereo frame (4 bytes) up to 64 KiB, and each must give
        // output identical to the reference.
        for (uint32_t piece : {4u, 1000u, 4096u, 65536u}) {
            int channels = 0;
            std::vector<int16_t> got = Decode(data, piece, nullptr, &channels);
            EXPECT_EQ(channels, c.channels);
            ASSERT_EQ(got.size(), ref.size()) << piece;
            EXPECT_TRUE(got == ref) << "piece " << piece;
        }
        if (std::string(c.file) == "loud_mono.ogg") {
            // Full-scale input decodes slightly beyond +-1.0: those samples
            // saturate instead of wrapping.
            EXPECT_GT(overRange, 0);
            std::vector<int16_t> got = Decode(data, 4096);
            int extremes = 0;
            // Counts samples clamped at either int16 limit, showing that out-of-range floats
            // saturated.
            for (int16_t s : got) extremes += (s == 32767 || s == -32768);
            EXPECT_GT(extremes, 0);
        }
    }
}

TEST(SoundOgg, SampleConversionRoundsToEvenAndSaturates) {
    // The float is scaled by 32767: 0.5 rounds to the even 0, and 1.5 to the even 2.
    EXPECT_EQ(snd::OggSampleTo16(0.5f / 32767.0f), 0);
    EXPECT_EQ(snd::OggSampleTo16(1.5f / 32767.0f), 2);
    EXPECT_EQ(snd::OggSampleTo16(-1.5f / 32767.0f), -2);
    EXPECT_EQ(snd::OggSampleTo16(1.0f), 32767);
    // -1.0 scales to -32767, not -32768; only values beyond full scale reach -32768.
    EXPECT_EQ(snd::OggSampleTo16(-1.0f), -32767);
    EXPECT_EQ(snd::OggSampleTo16(1.5f), 32767);
    EXPECT_EQ(snd::OggSampleTo16(-1.5f), -32768);
}

TEST(SoundOgg, DamagedDataFailsOrEndsAndNeverReadsOutside) {
    const std::string mono = Fixture("tone_mono.ogg");
    const std::string headers = soundtest::HeaderPagesOnly(mono);
    const std::string longer = Fixture("long_stereo.ogg");
    ASSERT_GT(headers.size(), 0u);
    ASSERT_LT(headers.size(), mono.size());
    std::string flipped = mono;
    // Damages bytes at a stride of 97, starting 200 bytes past the header pages, so the headers
    // stay readable.
    for (size_t i = headers.size() + 200; i < flipped.size(); i += 97) flipped[i] ^= 0x5A;
    std::string garbage(5000, '\0');
    // Deterministic bytes that do not form an Ogg stream.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 7919 % 251);
    struct Case {
        const char* what;
        std::string data;
        bool opens;
    } cases[] = {
        {"empty", "", false},
        {"garbage", garbage, false},
        {"cut inside the headers", mono.substr(0, headers.size() / 2), false},
        {"six channels", Fixture("six_channels.ogg"), false},
        {"headers only", headers, true},
        {"cut inside the audio", longer.substr(0, longer.size() * 3 / 4), true},
        {"damaged audio pages", flipped, true},
        {"two streams in a row", mono + Fixture("tone_stereo.ogg"), true},
        {"two streams, other serial", mono + Fixture("tone_other_serial.ogg"), true},
        {"garbage before the stream", garbage.substr(0, 300) + mono, true},
    };
    // Decode of the undamaged mono stream, which the chained-stream and leading-garbage cases must
    // reproduce exactly.
    const std::vector<int16_t> full = ReferenceDecode(mono);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool opened = false;
        std::vector<int16_t> got = Decode(c.data, 4096, &opened);
        EXPECT_EQ(opened, c.opens);
        if (std::string(c.what) == "headers only") {
            EXPECT_TRUE(got.empty());
        }
        if (std::string(c.what).rfind("two streams", 0) == 0) {
            // Only the first logical stream is decoded.
            EXPECT_EQ(got, full);
        }
        if (std::string(c.what) == "garbage before the stream") {
            EXPECT_EQ(got, full);
        }
        if (std::string(c.what) == "cut inside the audio") {
            EXPECT_GT(got.size(), 0u);
            // A truncated stream yields part of the audio: some samples, but fewer than the whole
            // file gives.
            EXPECT_LT(got.size(), ReferenceDecode(longer).size());
        }
    }
}

TEST(SoundOgg, ReadsOnlyWholeFramesAndReopensFromTheStart) {
    const std::string data = Fixture("tone_stereo.ogg");
    OggMemReader r;
    ASSERT_TRUE(r.Open(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    EXPECT_EQ(r.Rate(), 44100u);
    uint8_t small[3];
    // 3 bytes cannot hold one stereo frame (4 bytes), so nothing is read.
    EXPECT_EQ(r.Read(small, 3), 0u);  // not one stereo frame
    uint8_t first[400];
    ASSERT_EQ(r.Read(first, 400), 400u);
    // Opening an open reader again restarts decoding from the first sample.
    ASSERT_TRUE(r.Open(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    uint8_t again[400];
    ASSERT_EQ(r.Read(again, 400), 400u);
    EXPECT_EQ(std::memcmp(first, again, 400), 0);
    r.Close();
    EXPECT_FALSE(r.IsOpen());
    // After Close the reader reports closed and reads nothing.
    EXPECT_EQ(r.Read(again, 400), 0u);
}

}  // namespace
