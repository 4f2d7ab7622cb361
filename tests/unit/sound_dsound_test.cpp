// Sample buffers and streams made from storage entries, heard through the
// capture output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "app/app_host.h"
#include "sound/dsound.h"
#include "sound_test_util.h"
#include "storage/storage_set.h"
#include "storage/string_table.h"
#include "test_files.h"

namespace {

using namespace snd;
using soundtest::Fixture;
using soundtest::ReferenceDecode;

// Each test starts from a fresh storage file in a temporary directory, opened as the storage set
// with the capture output selected, both volume levels at 128 and game time at 1000; TearDown
// shuts sound down before closing storage and puts game time back to 0.
class DSound : public testing::Test {
protected:
    void SetUp() override {
        click_ = Fixture("tone_mono.ogg");
        music_ = Fixture("short_mono.ogg");
        // "Plain" has no extension, "Broken" is 3000 bytes of 'x', "Silent" keeps only the header
        // pages of the music, "Both" exists as both .ogg and .wav, and "Bad.wav" is a valid WAV
        // cut at 3000 bytes.
        bftest::WriteFile(dir_.File("pelk.stg"),
                          bftest::BuildStorage({
                              {"strings.bin", gl::BuildStringTable({"Eng"}, {"K"}, {{"k"}})},
                              {"Click.ogg", click_},
                              {"Plain", click_},
                              {"Music.ogg", music_},
                              {"Stereo.ogg", Fixture("tone_stereo.ogg")},
                              {"Broken.ogg", std::string(3000, 'x')},
                              {"Silent.ogg", soundtest::HeaderPagesOnly(music_)},
                              {"Shot.wav", Fixture("tone_22050.wav")},
                              {"Fizz.flac", Fixture("tone_96000.flac")},
                              {"Low.ogg", Fixture("tone_22050.ogg")},
                              {"Both.ogg", click_},
                              {"Both.wav", Fixture("tone_pcm16.wav")},
                              {"Bad.wav", Fixture("tone_pcm16.wav").substr(0, 3000)},
                          }));
        std::string why;
        ASSERT_TRUE(gl::TheStorageSet().Open(dir_.Path() + "/", "strings.bin", "Eng", &why)) << why;
        // The output kind is put in the environment before SndInit, so the sound SndCaptureRender
        // returns comes from the device SndInit opens.
        setenv("BRACKENFOLD_AUDIO", "capture", 1);
        unsetenv("BRACKENFOLD_CAPTURE_WAV");
        SndInit();
        SndVolLevelSet(kVolTypeSnd, 128);
        SndVolLevelSet(kVolTypeMus, 128);
        // A game time above zero lets tests check that a voice's lastStart took the current time,
        // and lets them move the time forward.
        app::Host().gameTime = 1000;
    }
    void TearDown() override {
        // Sound is shut down before the storage set is closed, the reverse of the order SetUp used
        // to open them.
        SndFInit();
        gl::TheStorageSet().Close();
        app::Host().gameTime = 0;
    }
    // The left channel of the next `frames` frames.
    std::vector<int16_t> Left(uint32_t frames) {
        // The capture output is interleaved stereo, so every even index is a left sample: 100
        // frames give 200 samples and a 100-sample result.
        std::vector<int16_t> out, left;
        EXPECT_TRUE(SndCaptureRender(frames, &out));
        for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
        return left;
    }

    bftest::TempDir dir_;
    std::string click_, music_;
};

// The three names resolve through an exact match, an added ".ogg" and an entry with no extension;
// the 50 extra frames show the sound ends and is followed by silence.
TEST_F(DSound, BuffMakeFindsTheNameOrTheNameWithOggAndPlaysTheDecodedSound) {
    const std::vector<int16_t> ref = ReferenceDecode(click_);
    for (const char* name : {"Click", "Click.ogg", "Plain"}) {
        SoundBuff b;
        ASSERT_TRUE(b.Make(name, 2, kVolTypeSnd)) << name;
        EXPECT_EQ(b.VoiceCount(), 2u);
        b.Play(1.0f, kReUseDef);
        std::vector<int16_t> heard = Left(static_cast<uint32_t>(ref.size()) + 50);
        EXPECT_TRUE(std::equal(ref.begin(), ref.end(), heard.begin())) << name;
        EXPECT_EQ(heard.back(), 0);
    }
    // A missing name, undecodable bytes and headers with no audio all fail, and a failed Make
    // leaves no voices.
    for (const char* name : {"Nothing", "Broken", "Silent"}) {
        SoundBuff b;
        EXPECT_FALSE(b.Make(name, 1, kVolTypeSnd)) << name;
        EXPECT_FALSE(b.HasVoices());
    }
}

TEST_F(DSound, WavAndFlacEntriesAreFoundAfterOggAndPlayAtTheirPitch) {
    // Half a second of 1000 Hz at 22050, 96000 and 22050 Hz (Ogg): each
    // plays half a second at the device rate, at its pitch.
    for (const char* name : {"Shot", "Shot.wav", "Fizz", "Low"}) {
        // Trailing zeros are trimmed to find where the sound ends; half a second at the 44100 Hz
        // device rate is 22050 frames, allowed within 60.
        SCOPED_TRACE(name);
        SoundBuff b;
        ASSERT_TRUE(b.Make(name, 1, kVolTypeSnd));
        b.Play(1.0f, kReUseDef);
        std::vector<int16_t> heard = Left(30000);
        size_t end = heard.size();
        while (end > 0 && heard[end - 1] == 0) --end;
        EXPECT_NEAR(static_cast<double>(end), 22050.0, 60.0);
        EXPECT_NEAR(soundtest::Frequency(heard, 1, 1000, 20000, 44100), 1000.0, 3.0);
    }
    {
        SoundStream s;
        ASSERT_TRUE(s.Make("Fizz", kVolTypeMus));
        s.Play(false, 1.0f);
        std::vector<int16_t> heard = Left(40000);
        EXPECT_NEAR(soundtest::Frequency(heard, 1, 1000, 20000, 44100), 1000.0, 3.0);
        // Past about 22200 frames a one-shot stream is silent and is no longer counted as playing.
        for (size_t i = 22200; i < heard.size(); ++i) ASSERT_EQ(heard[i], 0) << i;
        EXPECT_EQ(SndPlayingStreamCount(), 0u);
    }
    {
        // Looping a converted sound: each pass is converted afresh and
        // follows the last one with no silence between them.
        SoundStream s;
        ASSERT_TRUE(s.Make("Shot", kVolTypeMus));
        s.Play(true, 1.0f);
        std::vector<int16_t> heard = Left(22050 * 3 + 500);
        // The longest run of zero samples is tracked across three passes; two allow for the tone
        // crossing zero, and any gap between passes would be far longer.
        size_t zeros = 0, longest = 0;
        for (int16_t x : heard) {
            zeros = x == 0 ? zeros + 1 : 0;
            longest = std::max(longest, zeros);
        }
        EXPECT_LE(longest, 2u);
        EXPECT_NEAR(soundtest::Frequency(heard, 1, 1000, heard.size(), 44100), 1000.0, 3.0);
        s.Free();
    }
    // Both.ogg and Both.wav: the Ogg entry comes first.
    const std::vector<int16_t> ref = ReferenceDecode(click_);
    SoundBuff both;
    ASSERT_TRUE(both.Make("Both", 1, kVolTypeSnd));
    both.Play(1.0f, kReUseDef);
    std::vector<int16_t> heard = Left(static_cast<uint32_t>(ref.size()));
    EXPECT_TRUE(std::equal(ref.begin(), ref.end(), heard.begin()));
    SoundBuff bad;
    EXPECT_FALSE(bad.Make("Bad", 1, kVolTypeSnd));
}

// With sound off, Make returns true even for a name that does not exist, and Play, Stop and Free
// on the empty objects must be harmless.
TEST_F(DSound, WithSoundOffMakesSucceedSilentlyWithoutLookingTheNameUp) {
    SndFInit();
    SoundBuff b;
    EXPECT_TRUE(b.Make("Nothing", 3, kVolTypeSnd));
    EXPECT_FALSE(b.HasVoices());
    b.Play(1.0f, kReUseDef);
    b.Free();
    SoundStream s;
    EXPECT_TRUE(s.Make("Nothing", kVolTypeMus));
    s.Play(true, 1.0f);
    s.Stop();
    s.Free();
}

// Worked values from the table: speed 2.0 gives frequency 88200, 0.5 gives 22050, and 1.0 or a
// tiny speed give 0; level 64 or half gain gives volume -693, and a level of 300 acts like 128.
TEST_F(DSound, SpeedGainsAndLevelsReachTheVoice) {
    SoundBuff b;
    ASSERT_TRUE(b.Make("Click", 1, kVolTypeSnd));
    SndVoice& v = b.Voices()[0];
    struct Case {
        const char* what;
        int kind;  // 0 Play, 1 PlayPan, 2 PlayPanF
        float a, c, speed;
        int level;
        int32_t frequency;
        int volume, pan;
    } cases[] = {
        {"Play(1.0)", 0, 0, 0, 1.0f, 128, 0, 0, 0},
        {"Play(2.0)", 0, 0, 0, 2.0f, 128, 88200, 0, 0},
        {"Play(0.5)", 0, 0, 0, 0.5f, 128, 22050, 0, 0},
        {"tiny speed", 0, 0, 0, 1e-6f, 128, 0, 0, 0},
        {"half level", 0, 0, 0, 1.0f, 64, 0, -693, 0},
        {"level above 128", 0, 0, 0, 1.0f, 300, 0, 0, 0},
        {"PlayPan(200, 64)", 1, 200, 64, 1.0f, 128, 0, 0, -693},
        {"PlayPan(-5, 64)", 1, -5, 64, 1.0f, 128, 0, 0, -693},
        {"PlayPan(0, 128)", 1, 0, 128, 1.0f, 128, 0, 0, 10000},
        {"PlayPanF(0.5, 0.5)", 2, 0.5f, 0.5f, 1.0f, 128, 0, -693, 0},
        {"PlayPanF(0.25, 0.5) at 128", 2, 0.25f, 0.5f, 1.0f, 128, 0, -693, 693},
        {"PlayPanF(-1, 1)", 2, -1.0f, 1.0f, 1.0f, 128, 0, 0, 0},
        {"PlayPanF(0.5, 0.5) at 127", 2, 0.5f, 0.5f, 1.0f, 127, 0, -693, 0},  // 63.5 rounds to 64
    };
    for (const Case& c : cases) {
        SndVolLevelSet(kVolTypeSnd, c.level);
        // Moving time forward by 20 between plays lets the default policy take the single busy
        // voice again, which the updated lastStart confirms.
        app::Host().gameTime += 20;  // the voice is old enough to be taken again
        if (c.kind == 0) b.Play(c.speed, kReUseDef);
        // The pan goes through int32_t first, so -5 becomes a large unsigned value; the table
        // expects it to give the same pan as 200.
        if (c.kind == 1) b.PlayPan(static_cast<uint32_t>(static_cast<int32_t>(c.a)), static_cast<uint32_t>(c.c), c.speed, kReUseDef);
        if (c.kind == 2) b.PlayPanF(c.a, c.c, c.speed, kReUseDef);
        EXPECT_EQ(v.lastStart, static_cast<uint32_t>(app::Host().gameTime)) << c.what;
        EXPECT_EQ(v.frequency, c.frequency) << c.what;
        EXPECT_EQ(v.volume, c.volume) << c.what;
        EXPECT_EQ(v.pan, c.pan) << c.what;
    }
    // The last case left the buffer itself at volume -693.
    EXPECT_EQ(v.buffer->Volume(), -693);
    EXPECT_EQ(SpeedToFrequency(1.0f), 0);
    EXPECT_EQ(GainRoundLimit(128, 0.5f), 64u);
    EXPECT_EQ(GainRoundLimit(127, 0.5f), 64u);
    // 127 * 0.5 = 63.5 rounds up to 64, while 125 * 0.5 = 62.5 goes to the even 62.
    EXPECT_EQ(GainRoundLimit(125, 0.5f), 62u);  // 62.5: ties to even
}

// With the default set to kReUseNone, plays with kReUseDef and with 4 leave the busy voice's start
// time alone; only an explicit kReUseTime restarts it.
TEST_F(DSound, TheDefaultPolicyStandsForReUseDef) {
    SoundBuff b;
    ASSERT_TRUE(b.Make("Click", 1, kVolTypeSnd));
    b.Play(1.0f, kReUseDef);
    const uint32_t started = b.Voices()[0].lastStart;
    SndDefaultPolicySet(kReUseNone);
    app::Host().gameTime += 100;
    b.Play(1.0f, kReUseDef);
    b.Play(1.0f, 4);
    EXPECT_EQ(b.Voices()[0].lastStart, started);
    b.Play(1.0f, kReUseTime);
    EXPECT_EQ(b.Voices()[0].lastStart, static_cast<uint32_t>(app::Host().gameTime));
    // A new device starts with ReUseTime as the default again.
    SndInit();
    EXPECT_EQ(SndDefaultPolicy(), kReUseTime);
}

TEST_F(DSound, ALoopingStreamWrapsWithoutAGap) {
    const std::vector<int16_t> ref = ReferenceDecode(music_);
    // The sound must be under 8000 frames so that four full passes plus 100 frames fit in one
    // render; each frame i must then equal ref[i % size].
    ASSERT_LT(ref.size(), 8000u);
    SoundStream s;
    ASSERT_TRUE(s.Make("Music", kVolTypeMus));
    s.Play(true, 1.0f);
    const size_t total = ref.size() * 4 + 100;
    std::vector<int16_t> heard = Left(static_cast<uint32_t>(total));
    for (size_t i = 0; i < total; ++i) ASSERT_EQ(heard[i], ref[i % ref.size()]) << i;
    EXPECT_TRUE(SndStreamIsPlaying(s.Device()));
}

TEST_F(DSound, AOneShotStreamStopsAfterItsLastSampleAndRestartsOnPlay) {
    const std::vector<int16_t> ref = ReferenceDecode(music_);
    SoundStream s;
    ASSERT_TRUE(s.Make("Music.ogg", kVolTypeMus));
    s.Play(false, 1.0f);
    std::vector<int16_t> heard = Left(300);
    // Playing again after 300 frames restarts from frame 0 rather than adding a second stream, so
    // the count stays 1.
    s.Play(false, 1.0f);  // from the beginning again
    EXPECT_EQ(SndPlayingStreamCount(), 1u);
    std::vector<int16_t> more = Left(static_cast<uint32_t>(ref.size()) + 9000);
    heard.insert(heard.end(), more.begin(), more.end());
    for (size_t i = 0; i < 300; ++i) ASSERT_EQ(heard[i], ref[i]);
    for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(heard[300 + i], ref[i]) << i;
    // After one whole pass the one-shot stream gives only zeros and leaves the playing list.
    for (size_t i = 300 + ref.size(); i < heard.size(); ++i) ASSERT_EQ(heard[i], 0);
    EXPECT_FALSE(SndStreamIsPlaying(s.Device()));
    EXPECT_EQ(SndPlayingStreamCount(), 0u);
}

TEST_F(DSound, StreamGainsFollowTheLevelAndTheFactor) {
    SoundStream s;
    ASSERT_TRUE(s.Make("Stereo", kVolTypeMus));
    s.Play(true, 0.5f);
    // A factor of 0.5 at level 128 gives -693, the same as half gain on a buffer voice.
    EXPECT_EQ(s.Device().volume, -693);
    EXPECT_EQ(s.Device().pan, 0);
    SndVolLevelSet(kVolTypeSnd, 32);
    SoundStream e;
    ASSERT_TRUE(e.Make("Stereo", kVolTypeSnd));
    e.Play(false, 1.0f);
    // Level 32 with a factor of 1.0 gives -1386, twice the half-gain value.
    EXPECT_EQ(e.Device().volume, -1386);
    EXPECT_EQ(SndPlayingStreamCount(), 2u);
    // Stopping one stream and freeing the other both take it off the playing list.
    s.Stop();
    e.Free();
    EXPECT_EQ(SndPlayingStreamCount(), 0u);
}

TEST_F(DSound, UndecodableStreamsStaySilentAndNeverLoopForever) {
    for (const char* name : {"Broken", "Silent"}) {
        SoundStream s;
        // Make does not decode, so undecodable entries are accepted here; the looping Play then
        // yields silence and the stream drops out instead of retrying forever.
        ASSERT_TRUE(s.Make(name, kVolTypeMus)) << name;  // not noticed here
        s.Play(true, 1.0f);
        std::vector<int16_t> heard = Left(20000);
        for (int16_t x : heard) ASSERT_EQ(x, 0) << name;
        EXPECT_EQ(SndPlayingStreamCount(), 0u) << name;
    }
    SoundStream missing;
    EXPECT_FALSE(missing.Make("Nothing", kVolTypeMus));
}

TEST_F(DSound, ReleasingAPlayingStreamTakesItOffTheList) {
    auto s = std::make_unique<SoundStream>();
    ASSERT_TRUE(s->Make("Music", kVolTypeMus));
    s->Play(true, 1.0f);
    Left(100);
    EXPECT_EQ(SndPlayingStreamCount(), 1u);
    // Destroying a stream that is still playing removes it from the list, and later renders are
    // silent.
    s.reset();
    EXPECT_EQ(SndPlayingStreamCount(), 0u);
    for (int16_t x : Left(5000)) ASSERT_EQ(x, 0);
}

}  // namespace
