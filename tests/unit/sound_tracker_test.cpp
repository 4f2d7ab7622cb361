// Tracker music: back-end choice, DUMB rendering with its callbacks, speed
// and volume, and the ".skm" back-end over a stand-in player library.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/shared_library.h"
#include "sound/skale_binding.h"
#include "sound/tracker_module.h"
#include "sound/tracker_resample_guard.h"
#include "sound_test_util.h"
#include "storage/storage_set.h"
#include "storage/string_table.h"
#include "test_files.h"

namespace {

using namespace snd;
using soundtest::Fixture;
using namespace std::string_view_literals;

constexpr double kNoRenderer = -1.0 / 65536.0;

// IT samples and pattern rows around the ones DUMB's IT reader ends the
// process on or reads for minutes, each put into song.it (one looping
// 32-byte sample, its loop the whole of it). Sample flags: 1 present,
// 2 16-bit, 4 stereo, 8 compressed, 16 looping. Packed rows: a channel
// byte (0x80 | channel: a mask follows), the mask (1 note, 2 sample), the
// fields; 0 ends a row.
struct StructureSpec {
    const char* what;
    bool loads;
    int sampleFlags;
    uint32_t sampleLength;
    std::string_view rows;  // replaces the pattern when not empty
};
const StructureSpec kStructureCases[] = {
    {"compressed stereo sample", false, 0x1D, 32, {}},
    {"compressed stereo sample without a whole frame", true, 0x1D, 1, {}},
    {"compressed stereo sample marked absent", true, 0x1C, 32, {}},
    {"stereo sample", true, 0x15, 32, {}},
    {"sample running past the end of the file", false, 0x01, 1000000, {}},
    {"16-bit sample running past the end of the file", false, 0x13, 32, {}},
    {"compressed sample with too few blocks", false, 0x09, 1u << 30, {}},
    {"long sample looping within the data", true, 0x11, 1000000, {}},
    {"channel 1 twice in a row", false, 0, 0, "\x81\x03\x30\x01\x81\x03\x34\x01\x00"sv},
    {"channel 1 again with its last mask", false, 0, 0, "\x81\x03\x30\x01\x01\x34\x01\x00"sv},
    {"a mask byte past the data", false, 0, 0, "\x81\x03\x30\x01\x81"sv},
    {"channels 1 and 2 in a row", true, 0, 0, "\x81\x03\x30\x01\x82\x03\x34\x01\x00"sv},
    {"channel 1 in two rows", true, 0, 0, "\x81\x03\x30\x01\x00\x81\x03\x34\x01\x00"sv},
    {"channel 1 with an empty mask, then an event", true, 0, 0, "\x81\x00\x81\x03\x30\x01\x00"sv},
};

class Tracker : public testing::Test {
protected:
    void SetUp() override {
        std::vector<std::pair<std::string, std::string>> entries = {
            {"strings.bin", gl::BuildStringTable({"Eng"}, {"K"}, {{"k"}})},
            {"Song.xm", Fixture("song.xm")},
            {"Song.it", Fixture("song.it")},
            {"OnlyIt.it", Fixture("song.it")},
            {"Broken.xm", "Extended Module: but nothing after it"},
            {"Broken.it", Fixture("song.it")},
            {"End.xm", Fixture("song_end.xm")},
            {"Tune.skm", "SKM 3000 50"},
            {"Bad.skm", "nonsense"},
            // Found by fuzzing: DUMB's run through the song at load
            // took over 20 minutes and 2 GB on it.
            {"Slow.it", Seed("slow-runthrough.it")},
            // An initial tempo of 0: DUMB would divide by it.
            {"Tempo0.it", Tempo0()},
            // Found by fuzzing: a compressed stereo sample, on which
            // DUMB's IT reader calls exit().
            {"Exit37.it", Seed("compressed-stereo-exit37.it")},
            // A row with two events for one channel: DUMB's IT reader
            // writes dupentry.txt, or aborts where it cannot.
            {"Repeats.it", Seed("row-repeats-channel.it")},
            // Found by fuzzing: a sample C5 speed of 2.7 GHz, whose step
            // overflows DUMB's fixed-point resampler (it never returned).
            {"Gigahertz.it", Seed("sample-c5-gigahertz.it")},
        };
        for (size_t i = 0; i < std::size(kStructureCases); ++i)
            entries.push_back({"Structure" + std::to_string(i) + ".it", StructureCase(kStructureCases[i])});
        bftest::WriteFile(dir_.File("pelk.stg"), bftest::BuildStorage(entries));
        std::string why;
        ASSERT_TRUE(gl::TheStorageSet().Open(dir_.Path() + "/", "strings.bin", "Eng", &why)) << why;
        setenv("BRACKENFOLD_AUDIO", "capture", 1);
        unsetenv("BRACKENFOLD_CAPTURE_WAV");
        SndInit();
        SndVolLevelSet(kVolTypeMus, 128);
        TrackerSettingsFix();
    }
    void TearDown() override {
        SndFInit();
        gl::TheStorageSet().Close();
    }
    std::vector<int16_t> Render(uint32_t frames) {
        std::vector<int16_t> out;
        EXPECT_TRUE(SndCaptureRender(frames, &out));
        return out;
    }
    static int Peak(const std::vector<int16_t>& s, size_t from = 0) {
        int peak = 0;
        for (size_t i = from; i < s.size(); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        return peak;
    }

    static std::string Tempo0() {
        std::string m = Fixture("song.it");
        m[0x33] = 0;
        return m;
    }
    static std::string Seed(const std::string& name) {
        std::ifstream in(BF_SOURCE_DIR "/fuzz/seeds/tracker/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // song.it with its one sample header or its one pattern's packed rows
    // replaced (the sample data after the pattern moved to match).
    static std::string StructureCase(const StructureSpec& c) {
        std::string m = Fixture("song.it");
        auto u32 = [&m](size_t at) {
            uint32_t v = 0;
            for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(m[at + i]);
            return v;
        };
        auto put32 = [&m](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) m[at + i] = static_cast<char>(v >> (8 * i));
        };
        const size_t sample = u32(0xC0 + 2);  // two orders, no instruments
        const size_t pattern = u32(0xC0 + 2 + 4);
        if (!c.rows.empty()) {
            const size_t old = static_cast<uint8_t>(m[pattern]) | static_cast<uint8_t>(m[pattern + 1]) << 8;
            const std::string rows(c.rows);
            m.replace(pattern + 8, old, rows);
            m[pattern] = static_cast<char>(rows.size());
            m[pattern + 1] = static_cast<char>(rows.size() >> 8);
            put32(sample + 0x48, static_cast<uint32_t>(u32(sample + 0x48) + rows.size() - old));
        } else {
            m[sample + 0x12] = static_cast<char>(c.sampleFlags);
            put32(sample + 0x30, c.sampleLength);
        }
        return m;
    }

    bftest::TempDir dir_;
};

TEST_F(Tracker, XmIsChosenOverItAndADamagedXmDoesNotFallBack) {
    struct Case {
        const char* path;
        bool loads;
        int backend;
    } cases[] = {
        {"Song", true, kBackendXm},   {"OnlyIt", true, kBackendIt}, {"Broken", false, kBackendXm},
        {"End", true, kBackendXm},    {"Nothing", false, kBackendNone}, {"Slow", true, kBackendIt},
        {"Tempo0", false, kBackendIt}, {"Exit37", false, kBackendIt}, {"Repeats", false, kBackendIt},
    };
    for (const Case& c : cases) {
        TrackerModule m;
        EXPECT_EQ(m.Open(c.path), c.loads) << c.path;
        EXPECT_EQ(m.Loaded(), c.loads) << c.path;
        EXPECT_EQ(m.Backend(), c.backend) << c.path;
    }
    // Opening again replaces the module.
    TrackerModule m;
    ASSERT_TRUE(m.Open("OnlyIt"));
    ASSERT_TRUE(m.Open("Song"));
    EXPECT_EQ(m.Backend(), kBackendXm);
}

TEST_F(Tracker, ItStructuresDumbCannotTakeAreRefusedAndTheirNeighboursPlay) {
    for (size_t i = 0; i < std::size(kStructureCases); ++i) {
        const StructureSpec& c = kStructureCases[i];
        TrackerModule m;
        ASSERT_EQ(m.Open("Structure" + std::to_string(i)), c.loads) << c.what;
        if (!c.loads) continue;
        ASSERT_TRUE(m.Start(true, 1.0f, 0)) << c.what;
        Render(22050);
        EXPECT_GT(m.PosGet(), 0.4) << c.what;
    }
}

// Steps the resampler's 16.16 fixed point cannot hold are clamped; every
// other step reaches DUMB unchanged.
TEST(TrackerResampleGuard, StepsOutsideTheFixedPointAreClamped) {
    EXPECT_TRUE(TrackerResampleGuardActive());
    const struct {
        float delta, step;
    } cases[] = {
        {1.0f, 1.0f},
        {0.0232f, 0.0232f},
        {1.0f / 65536.0f, 1.0f / 65536.0f},
        {32767.0f, 32767.0f},
        {32768.0f, 32767.0f},
        {6.1e7f, 32767.0f},
        {std::numeric_limits<float>::infinity(), 32767.0f},
        {1e-7f, 1.0f / 65536.0f},
        {0.0f, 1.0f / 65536.0f},
        {-3.0f, 1.0f / 65536.0f},
        {std::numeric_limits<float>::quiet_NaN(), 1.0f / 65536.0f},
    };
    for (const auto& c : cases) EXPECT_EQ(TrackerResampleStep(c.delta), c.step) << c.delta;
}

// A voice far too fast for the resampler plays (as noise) instead of
// hanging the audio thread, at the top speed too.
TEST_F(Tracker, AVoiceTooFastForTheResamplerStillRenders) {
    for (float speed : {1.0f, 16.0f}) {
        TrackerModule m;
        ASSERT_TRUE(m.Open("Gigahertz")) << speed;
        ASSERT_TRUE(m.Start(true, 1.0f, 0)) << speed;
        m.SpeedSet(speed);
        Render(44100);  // past the blocks rendered ahead at the first speed
        EXPECT_GT(m.PosGet(), 0.0) << speed;
    }
}

TEST_F(Tracker, StartTwiceGoesOnAndStopThenStartBeginsAtThePosition) {
    TrackerModule m;
    ASSERT_TRUE(m.Open("Song"));
    EXPECT_EQ(m.PosGet(), kNoRenderer);
    ASSERT_TRUE(m.Start(true, 1.0f, 0));
    std::vector<int16_t> out = Render(22050);
    EXPECT_GT(Peak(out), 1000);
    EXPECT_EQ(SndPlayingStreamCount(), 1u);
    const double p1 = m.PosGet();
    EXPECT_GT(p1, 0.4);
    ASSERT_TRUE(m.Start(true, 1.0f, 65536 * 5));  // the position has no effect now
    const double p2 = m.PosGet();
    EXPECT_GE(p2, p1);
    EXPECT_LT(p2, p1 + 0.5);
    m.Stop();
    EXPECT_EQ(m.PosGet(), kNoRenderer);
    EXPECT_FALSE(m.Streaming());
    EXPECT_EQ(SndPlayingStreamCount(), 0u);
    ASSERT_TRUE(m.Start(true, 1.0f, 65536));
    EXPECT_GE(m.PosGet(), 1.0);
    EXPECT_LT(m.PosGet(), 1.5);
}

TEST_F(Tracker, WithoutLoopASpeedZeroEndStopsWhileLoopingSongsPlayOn) {
    TrackerModule end;
    ASSERT_TRUE(end.Open("End"));
    ASSERT_TRUE(end.Start(false, 1.0f, 0));
    std::vector<int16_t> out = Render(44100 * 2);
    EXPECT_GT(Peak(out), 1000);
    EXPECT_FALSE(SndStreamIsPlaying(end.Device()));
    EXPECT_EQ(Peak(Render(4096)), 0);
    // Started again after its end, the song plays from the start.
    ASSERT_TRUE(end.Start(false, 1.0f, 0));
    EXPECT_GT(Peak(Render(4096)), 1000);
    end.Close();

    for (const char* path : {"OnlyIt", "Song"}) {
        TrackerModule m;
        ASSERT_TRUE(m.Open(path));
        ASSERT_TRUE(m.Start(false, 1.0f, 0));
        out = Render(44100 * 3);  // longer than the song
        EXPECT_TRUE(SndStreamIsPlaying(m.Device())) << path;
        EXPECT_GT(Peak(out, out.size() - 22050), 1000) << path;
        EXPECT_GT(m.PosGet(), 2.0) << path;
    }
}

TEST_F(Tracker, HalfSpeedHalvesTheTempoFromTheNextBlock) {
    TrackerModule m;
    ASSERT_TRUE(m.Open("Song"));
    ASSERT_TRUE(m.Start(true, 1.0f, 0));
    Render(8192);
    double a = m.PosGet();
    Render(44100);
    double b = m.PosGet();
    m.SpeedSet(0.5f);
    Render(44100);  // the blocks rendered ahead still ran at full speed
    double c = m.PosGet();
    Render(44100);
    double d = m.PosGet();
    EXPECT_NEAR(b - a, 1.0, 0.06);
    EXPECT_NEAR(d - c, 0.5, 0.06);
    // A speed of zero holds the song in silence.
    m.SpeedSet(0.0f);
    Render(44100);
    double e = m.PosGet();
    EXPECT_EQ(Peak(Render(4096)), 0);
    EXPECT_EQ(m.PosGet(), e);
    EXPECT_TRUE(SndStreamIsPlaying(m.Device()));
}

TEST_F(Tracker, VolumeAppliesOnceInStartAndTwiceInVolSet) {
    TrackerModule full, halfStart, halfSet;
    ASSERT_TRUE(full.Open("Song"));
    ASSERT_TRUE(full.Start(true, 1.0f, 0));
    int peakFull = Peak(Render(22050));
    full.Stop();
    ASSERT_TRUE(halfStart.Open("Song"));
    ASSERT_TRUE(halfStart.Start(true, 0.5f, 0));
    EXPECT_EQ(halfStart.Device().volume, 0);
    int peakHalf = Peak(Render(22050));
    EXPECT_NEAR(peakHalf, peakFull / 2, peakFull / 20);
    halfStart.Stop();
    ASSERT_TRUE(halfSet.Open("Song"));
    halfSet.VolSet(0.5f);  // before Start only the stored volume changes
    ASSERT_TRUE(halfSet.Start(true, 1.0f, 0));
    halfSet.VolSet(0.5f);
    EXPECT_EQ(halfSet.Device().volume, -693);
    EXPECT_EQ(halfSet.Device().pan, 0);
}

TEST_F(Tracker, PauseHoldsTheSongOnThePlayingList) {
    TrackerModule m;
    ASSERT_TRUE(m.Open("Song"));
    ASSERT_TRUE(m.Start(true, 1.0f, 0));
    Render(4096);
    m.Pause();
    double p = m.PosGet();
    EXPECT_EQ(Peak(Render(8192)), 0);
    EXPECT_EQ(m.PosGet(), p);
    EXPECT_EQ(SndPlayingStreamCount(), 1u);
    m.UnPause();
    EXPECT_GT(Peak(Render(8192)), 1000);
}

TEST_F(Tracker, WithSoundOffOpenSucceedsAndNothingPlays) {
    SndFInit();
    TrackerModule m;
    EXPECT_TRUE(m.Open("Nothing"));
    EXPECT_FALSE(m.Loaded());
    EXPECT_TRUE(m.Start(true, 1.0f, 0));
    EXPECT_FALSE(m.Streaming());
    m.VolSet(0.5f);
    m.Pause();
    m.Stop();
    m.Close();
}

// The stand-in library's own controls.
struct Stub {
    platform::SharedLibrary lib;
    void (*control)(int, int) = nullptr;
    const char* (*log)(int) = nullptr;
    Stub() {
        EXPECT_TRUE(lib.Open(BF_SKALE_STUB));
        control = reinterpret_cast<void (*)(int, int)>(lib.Symbol("SkaleStubControl"));
        log = reinterpret_cast<const char* (*)(int)>(lib.Symbol("SkaleStubLog"));
    }
    std::string Log() { return log(1); }
};

TEST_F(Tracker, SkmSongsPlayThroughThePlayerInterface) {
    Stub stub;
    ASSERT_TRUE(stub.control && stub.log);
    stub.control(0, 0);
    stub.Log();
    SkaleBinding binding;
    ASSERT_NE(binding.PlayerFrom(BF_SKALE_STUB), nullptr);
    EXPECT_EQ(stub.Log(), "init 4,0,44100,0;");

    TrackerModule m;
    m.skale = &binding;
    ASSERT_TRUE(m.Open("Tune"));
    EXPECT_EQ(m.Backend(), kBackendSkm);
    ASSERT_TRUE(m.Start(true, 0.5f, 100));
    std::vector<int16_t> out = Render(16);
    // 0.5 * 0.5 * 32767 = 8191.75
    EXPECT_EQ(out[0], 8192);
    EXPECT_EQ(out[1], -8192);
    const std::string calls = stub.Log();
    EXPECT_EQ(calls.rfind("load;select;seek 100;command 1;sink;render;sink none;sink;render;", 0), 0u)
        << calls;
    EXPECT_EQ(m.PosGet(), kNoRenderer);
    // Looping: the end event is ignored and the song goes on.
    out = Render(10000);
    EXPECT_TRUE(SndStreamIsPlaying(m.Device()));
    EXPECT_EQ(out.back(), -8192);
    // Without loop the end event stops the player and the stream ends.
    m.Stop();
    ASSERT_TRUE(m.Start(false, 1.0f, 0));
    out = Render(20000);
    EXPECT_FALSE(SndStreamIsPlaying(m.Device()));
    EXPECT_NE(stub.Log().find("command 4"), std::string::npos);
    // Closing frees the song and forgets the selection.
    EXPECT_EQ(binding.selected, m.song);
    m.Close();
    EXPECT_EQ(binding.selected, 0u);
    EXPECT_NE(stub.Log().find("free"), std::string::npos);
    TrackerModule bad;
    bad.skale = &binding;
    EXPECT_FALSE(bad.Open("Bad"));
}

TEST_F(Tracker, AnUnusablePlayerLibraryRefusesSkmSongsForGood) {
    Stub stub;
    ASSERT_TRUE(stub.control);
    struct Case {
        const char* what;
        std::string path;
        int initResult, factoryNull;
    } cases[] = {
        {"missing library", "/nonexistent/libSkalePlayer.so", 0, 0},
        {"no factory", BF_SKALE_NO_FACTORY, 0, 0},
        {"factory gives no player", BF_SKALE_STUB, 0, 1},
        {"initialisation refused", BF_SKALE_STUB, 7, 0},
    };
    for (const Case& c : cases) {
        stub.control(c.initResult, c.factoryNull);
        SkaleBinding binding;
        EXPECT_EQ(binding.PlayerFrom(c.path), nullptr) << c.what;
        EXPECT_TRUE(binding.Tried());
        stub.control(0, 0);
        // Later attempts are refused too, even with a usable library.
        EXPECT_EQ(binding.PlayerFrom(BF_SKALE_STUB), nullptr) << c.what;
        TrackerModule m;
        m.skale = &binding;
        EXPECT_FALSE(m.Open("Tune")) << c.what;
        EXPECT_EQ(m.Backend(), kBackendSkm);
    }
}

}  // namespace
