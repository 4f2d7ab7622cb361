// The sound device over the capture output: gains, voices and their reuse
// policies, streams with their refill and end rules, and closing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "app/app_host.h"
#include "platform/audio_device.h"
#include "sound/snd_device.h"
#include "test_files.h"

namespace {

using namespace snd;

// This fill callback copies `bytes` bytes, starting at `offset` within src, into dst, a place the
// sound code provides.
void Copy(void* dst, uint32_t offset, uint32_t bytes, const void* src) {
    std::memcpy(dst, static_cast<const uint8_t*>(src) + offset, bytes);
}

// Converts hundredths of a decibel to an amplitude factor: -693 gives about 0.45 and -1386 about
// 0.20. At -10000 or below the factor is exactly 0, silence.
double Gain(int hundredthsDb) { return hundredthsDb <= -10000 ? 0.0 : std::pow(10.0, hundredthsDb / 2000.0); }

class SoundDevice : public testing::Test {
protected:
    void SetUp() override { Open("capture"); }
    // Closes the device, puts the output back to capture and resets the game clock, so that no
    // test inherits another's state.
    void TearDown() override {
        SndFInit();
        setenv("BRACKENFOLD_AUDIO", "capture", 1);
        app::Host().gameTime = 0;
    }
    void Open(const char* output) {
        // Clearing the WAV variable keeps each Open from writing a capture file.
        setenv("BRACKENFOLD_AUDIO", output, 1);
        unsetenv("BRACKENFOLD_CAPTURE_WAV");
        ASSERT_TRUE(SndInit());
    }
    // Frames come back interleaved as left then right, so out holds two samples per frame.
    std::vector<int16_t> Render(uint32_t frames) {
        std::vector<int16_t> out;
        EXPECT_TRUE(SndCaptureRender(frames, &out));
        return out;
    }
};

// A voice plays only if it has a buffer whose status has the playing bit set.
bool Playing(SndVoice& v) {
    uint32_t status = 0;
    return v.buffer && v.buffer->GetStatus(&status) && (status & kStatusPlaying);
}

// Halving a channel's level subtracts 693 (64 gives -693, 32 gives -1386). Volume follows the
// louder channel, and pan is the signed difference, with -10000 or 10000 when one side is silent.
TEST(SoundGains, GainToVolPan) {
    struct Case {
        uint32_t left, right;
        int volume, pan;
    } cases[] = {
        {128, 0, 0, -10000}, {0, 128, 0, 10000},   {0, 0, -10000, -10000},
        {64, 128, 0, 693},   {128, 64, 0, -693},   {64, 64, -693, 0},
        {1, 1, -4852, 0},    {32, 32, -1386, 0},   {128, 128, 0, 0},
    };
    for (const Case& c : cases) {
        // vol and pan start at 1, so a call that left either unset would fail the check.
        int16_t vol = 1, pan = 1;
        GainToVolPan(c.left, c.right, &vol, &pan);
        EXPECT_EQ(vol, c.volume) << c.left << "," << c.right;
        EXPECT_EQ(pan, c.pan) << c.left << "," << c.right;
    }
}

TEST_F(SoundDevice, SampleGainsGiveTheirVolumeAndPanPerChannel) {
    const std::vector<int16_t> pcm = {1000, -2000, 30000, -30000, 5, 0};
    struct Case {
        uint32_t left, right;
        double gainLeft, gainRight;
    } cases[] = {{128, 0, 1.0, 0.0}, {0, 128, 0.0, 1.0}, {64, 128, Gain(-693), 1.0}};
    ASSERT_STREQ(SndOutputName(), "capture");
    for (const Case& c : cases) {
        SndVoice v[1];
        // Six mono samples make 12 bytes of data.
        ASSERT_TRUE(SndBuffMake(v, 1, false, static_cast<uint32_t>(pcm.size() * 2), Copy, pcm.data()));
        ASSERT_TRUE(SndBuffPlay(v, 1, c.left, c.right, kReUseTime, 0));
        // Two frames are rendered past the sound's end to show that it has stopped.
        std::vector<int16_t> out = Render(static_cast<uint32_t>(pcm.size()) + 2);
        for (size_t i = 0; i < pcm.size(); ++i) {
            SCOPED_TRACE(testing::Message() << c.left << "," << c.right << " frame " << i);
            if (c.gainLeft == 1.0) { EXPECT_EQ(out[2 * i], pcm[i]); }
            if (c.gainRight == 1.0) { EXPECT_EQ(out[2 * i + 1], pcm[i]); }
            if (c.gainLeft == 0.0) { EXPECT_EQ(out[2 * i], 0); }
            if (c.gainRight == 0.0) { EXPECT_EQ(out[2 * i + 1], 0); }
            // Only the left channel is checked against the gain, within 1 for rounding. For the
            // 64,128 case that is about 0.45 times each sample.
            EXPECT_NEAR(out[2 * i], pcm[i] * c.gainLeft, 1.0);
        }
        EXPECT_EQ(out[2 * pcm.size()], 0);  // the one-shot voice has ended
        EXPECT_FALSE(Playing(v[0]));
        SndBuffFree(v, 1);
    }
}

TEST_F(SoundDevice, HalfSpeedPlaysAnOctaveLowerAndStereoKeepsItsChannels) {
    std::vector<int16_t> ramp;
    for (int i = 0; i < 64; ++i) ramp.push_back(static_cast<int16_t>(i * 100));
    SndVoice v[1];
    ASSERT_TRUE(SndBuffMake(v, 1, false, static_cast<uint32_t>(ramp.size() * 2), Copy, ramp.data()));
    // At 22050 each ramp sample spans two output frames, with values in between interpolated.
    // Output frame i is 50*i: frame 3 gives 150, halfway between 100 and 200. The 100 frames use
    // the first 50 samples.
    ASSERT_TRUE(SndBuffPlay(v, 1, 128, 128, kReUseTime, 22050));
    std::vector<int16_t> out = Render(100);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(out[2 * i], i * 50) << i;
    EXPECT_EQ(v[0].buffer->Frequency(), 22050u);

    const std::vector<int16_t> stereo = {100, -7, 200, -8, 300, -9};
    SndVoice s[1];
    // 12 bytes of stereo are three frames, each a left sample followed by a right one.
    ASSERT_TRUE(SndBuffMake(s, 1, true, 12, Copy, stereo.data()));
    // Freeing v before s starts leaves only s in the mix.
    SndBuffFree(v, 1);
    ASSERT_TRUE(SndBuffPlay(s, 1, 128, 128, kReUseTime, 0));
    out = Render(3);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], stereo[i]);
}

TEST_F(SoundDevice, ReUseTimeTakesTheOldestVoiceButNeverOneStartedNow) {
    std::vector<int16_t> pcm(4000, 100);
    SndVoice v[3];
    app::Host().gameTime = 5000;
    // Each voice gets 8000 bytes, 4000 samples, far longer than anything rendered here.
    ASSERT_TRUE(SndBuffMake(v, 3, false, 8000, Copy, pcm.data()));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(SndBuffPlay(v, 3, 128, 128, kReUseTime, 0));
        EXPECT_TRUE(Playing(v[i])) << i;
    }
    // All three voices were started at time 5000, the current time, so none can be taken.
    EXPECT_FALSE(SndBuffPlay(v, 3, 128, 128, kReUseTime, 0));
    // Three voices sound, the fourth start was dropped.
    EXPECT_EQ(Render(1)[0], 300);
    app::Host().gameTime = 5016;  // one frame later
    // Moving v[0] away from the start shows that taking it restarts the sound.
    v[0].buffer->SetCurrentPosition(2000);
    EXPECT_TRUE(SndBuffPlay(v, 3, 128, 128, kReUseTime, 0));
    EXPECT_EQ(v[0].lastStart, 5016u);
    uint32_t play = 1;
    v[0].buffer->GetCurrentPosition(&play, nullptr);
    EXPECT_EQ(play, 0u);  // restarted from the beginning
    // Any policy value above the three acts as ReUseTime.
    app::Host().gameTime = 5032;
    EXPECT_TRUE(SndBuffPlay(v, 3, 128, 128, 77, 0));
    // v[1], started at 5000, is now the oldest voice.
    EXPECT_EQ(v[1].lastStart, 5032u);
}

TEST_F(SoundDevice, ReUseVolTakesTheQuietestVoiceOnlyWhenQuieter) {
    std::vector<int16_t> pcm(4000, 100);
    SndVoice v[3];
    ASSERT_TRUE(SndBuffMake(v, 3, false, 8000, Copy, pcm.data()));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(SndBuffPlay(v, 3, 128, 128, kReUseVol, 0));
    // The new sound at -693 is quieter than each of the playing voices at 0, so none is taken and
    // the start is dropped.
    EXPECT_FALSE(SndBuffPlay(v, 3, 64, 64, kReUseVol, 0));
    EXPECT_EQ(v[0].volume, 0);
    // kReUseNone never takes a voice that is busy.
    EXPECT_FALSE(SndBuffPlay(v, 3, 128, 128, kReUseNone, 0));

    SndBuffFree(v, 3);
    ASSERT_TRUE(SndBuffMake(v, 3, false, 8000, Copy, pcm.data()));
    ASSERT_TRUE(SndBuffPlay(v, 3, 128, 128, kReUseVol, 0));
    ASSERT_TRUE(SndBuffPlay(v, 3, 32, 32, kReUseVol, 0));
    ASSERT_TRUE(SndBuffPlay(v, 3, 128, 128, kReUseVol, 0));
    EXPECT_EQ(v[1].volume, -1386);
    // v[1] at -1386 is quieter than the new -693, so it is taken. The buffer's own volume follows,
    // as the next checks show.
    EXPECT_TRUE(SndBuffPlay(v, 3, 64, 64, kReUseVol, 0));
    EXPECT_EQ(v[1].volume, -693);
    EXPECT_EQ(v[1].buffer->Volume(), -693);
    EXPECT_EQ(v[0].volume, 0);
    EXPECT_EQ(v[2].volume, 0);
}

// A producer handing out a fixed run of bytes (a counting pattern), then
// its end.
struct Source {
    std::vector<uint8_t> data;
    size_t at = 0;
    int calls = 0;
    // Hands out min(asked, remaining) bytes and reports the count in *bytes. It returns false on
    // the call that delivers the last bytes: for 100 bytes asked in 64s, the first call gives 64
    // and true, the second 36 and false.
    static bool Produce(uint8_t* dst, uint32_t* bytes, void* ctx) {
        auto* s = static_cast<Source*>(ctx);
        ++s->calls;
        size_t n = std::min<size_t>(*bytes, s->data.size() - s->at);
        std::memcpy(dst, s->data.data() + s->at, n);
        s->at += n;
        *bytes = static_cast<uint32_t>(n);
        return s->at < s->data.size();
    }
};

// Each frame is 4 bytes: left is i mod 30000 and right is minus i mod 20000. Frame 25000, for
// example, gives 25000 and -5000.
Source Pattern(size_t frames) {
    Source s;
    for (size_t i = 0; i < frames; ++i) {
        int16_t l = static_cast<int16_t>(i % 30000), r = static_cast<int16_t>(-(int)(i % 20000));
        uint8_t b[4];
        std::memcpy(b, &l, 2);
        std::memcpy(b + 2, &r, 2);
        s.data.insert(s.data.end(), b, b + 4);
    }
    return s;
}

TEST_F(SoundDevice, StreamPlaysEveryByteThenStopsAfterABufferOfSilence) {
    const size_t frames = 10000;  // more than one stream buffer
    Source src = Pattern(frames);
    SndStream s;
    ASSERT_TRUE(SndStreamMake(s, true));
    ASSERT_TRUE(SndStreamStart(s, Source::Produce, &src, 128, 128, 0));
    EXPECT_EQ(SndPlayingStreamCount(), 1u);
    std::vector<int16_t> out;
    size_t endedAt = 0;
    // Rendering goes in chunks of 1024 frames, at most 20 of them (20480 frames). endedAt is the
    // end of the first chunk after which the stream is no longer playing.
    for (size_t chunk = 1; chunk <= 20 && !endedAt; ++chunk) {
        ASSERT_TRUE(SndCaptureRender(1024, &out));
        if (!SndStreamIsPlaying(s)) endedAt = chunk * 1024;
    }
    // Every delivered frame was heard before the stream ended by itself.
    ASSERT_GE(endedAt, frames);
    // kStreamBytes/4 is one stream buffer measured in 4-byte frames, the most silence that may
    // play before the stream stops.
    EXPECT_LT(endedAt, frames + kStreamBytes / 4);
    for (size_t i = 0; i < frames; ++i) {
        ASSERT_EQ(out[2 * i], static_cast<int16_t>(i % 30000)) << i;
        ASSERT_EQ(out[2 * i + 1], static_cast<int16_t>(-(int)(i % 20000))) << i;
    }
    for (size_t i = 2 * frames; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
    EXPECT_EQ(SndPlayingStreamCount(), 0u);
    uint32_t status = 1;
    s.buffer->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    std::vector<int16_t> after = Render(1024);
    for (int16_t x : after) ASSERT_EQ(x, 0);
}

TEST_F(SoundDevice, ShortStreamEndsAndStopAndFreeAreSafeAfterwards) {
    Source src = Pattern(25);
    SndStream s;
    ASSERT_TRUE(SndStreamMake(s, true));
    ASSERT_TRUE(SndStreamStart(s, Source::Produce, &src, 128, 128, 0));
    std::vector<int16_t> out = Render(2048);
    EXPECT_EQ(out[2 * 24], 24);
    // Frame 25 is past the 25 delivered frames and is silent.
    EXPECT_EQ(out[2 * 25], 0);
    EXPECT_FALSE(SndStreamIsPlaying(s));
    // Stop and Free are still called after the stream has ended by itself, and Free clears the
    // buffer pointer.
    SndStreamStop(s);
    SndStreamFree(s);
    EXPECT_EQ(s.buffer, nullptr);
    EXPECT_EQ(SndPlayingStreamCount(), 0u);
}

TEST_F(SoundDevice, AProducerOfferingNothingForeverEndsItsStream) {
    struct Empty {
        // This producer always offers 0 bytes yet says more will come.
        static bool Produce(uint8_t*, uint32_t* bytes, void* ctx) {
            ++*static_cast<int*>(ctx);
            *bytes = 0;
            return true;
        }
    };
    int calls = 0;
    SndStream s;
    ASSERT_TRUE(SndStreamMake(s, false));
    ASSERT_TRUE(SndStreamStart(s, Empty::Produce, &calls, 128, 128, 0));
    // During Start the empty answers stop the asking after at most kMaxEmptyOffers calls.
    EXPECT_LE(calls, kMaxEmptyOffers);
    Render(2048);
    EXPECT_FALSE(SndStreamIsPlaying(s));
    EXPECT_LE(calls, 4 * kMaxEmptyOffers);
}

TEST_F(SoundDevice, StreamGainsChangeWhilePlaying) {
    struct Constant {
        // Writes 20000 into every 16-bit sample of both channels and never ends.
        static bool Produce(uint8_t* dst, uint32_t* bytes, void*) {
            for (uint32_t i = 0; i + 1 < *bytes; i += 2) {
                int16_t v = 20000;
                std::memcpy(dst + i, &v, 2);
            }
            return true;
        }
    };
    SndStream a, b;
    ASSERT_TRUE(SndStreamMake(a, false));
    ASSERT_TRUE(SndStreamMake(b, false));
    ASSERT_TRUE(SndStreamStart(a, Constant::Produce, nullptr, 128, 128, 0));
    EXPECT_EQ(Render(1)[0], 20000);
    ASSERT_TRUE(SndStreamStart(b, Constant::Produce, nullptr, 128, 128, 0));
    EXPECT_EQ(Render(1)[0], 32767);  // two full streams saturate
    // Both streams are set at once, to -1386 each.
    SndStreamsVolSet(32, 32);
    EXPECT_EQ(a.volume, -1386);
    EXPECT_EQ(b.volume, -1386);
    std::vector<int16_t> out = Render(1);
    // Two streams at a factor of about 0.20 give near 2*20000*0.20, about 8100.
    EXPECT_NEAR(out[0], 2 * 20000 * Gain(-1386), 2.0);
    // a goes to full on the left and silent on the right, so the right channel carries only b.
    SndStreamVolSet(a, 128, 0);
    out = Render(1);
    EXPECT_NEAR(out[0], 20000 + 20000 * Gain(-1386), 2.0);
    EXPECT_NEAR(out[1], 20000 * Gain(-1386), 2.0);
    // Paused streams stay listed, stand still and go on when resumed.
    SndStreamPause(a);
    SndStreamPause(b);
    EXPECT_EQ(Render(4)[0], 0);
    EXPECT_EQ(SndPlayingStreamCount(), 2u);
    SndStreamResume(a);
    // Only a is resumed, at full left, so the left is 20000 again while b stays paused.
    EXPECT_EQ(Render(1)[0], 20000);
    SndStreamFree(a);
    SndStreamFree(b);
}

TEST_F(SoundDevice, ASecondInitClosesTheOpenDeviceAndStreamsPlayAgain) {
    Source src = Pattern(50000);
    SndStream s;
    ASSERT_TRUE(SndStreamMake(s, true));
    ASSERT_TRUE(SndStreamStart(s, Source::Produce, &src, 128, 128, 0));
    Render(100);
    // A second init while a stream plays closes the device and unlinks every stream.
    ASSERT_TRUE(SndInit());
    EXPECT_EQ(SndPlayingStreamCount(), 0u);
    EXPECT_FALSE(SndStreamIsPlaying(s));
    SndStreamStop(s);  // idle: nothing to unlink
    // Rewinding the source lets the restarted stream begin again at frame 0.
    src.at = 0;
    ASSERT_TRUE(SndStreamStart(s, Source::Produce, &src, 128, 128, 0));
    std::vector<int16_t> out = Render(10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[2 * i], i);
    SndStreamFree(s);
}

TEST_F(SoundDevice, SoundOffDoesNothingAndReportsFailure) {
    SndFInit();
    EXPECT_FALSE(SndIsOn());
    Open("off");
    EXPECT_FALSE(SndIsOn());
    EXPECT_STREQ(SndOutputName(), "off");
    // The "off" output is reported as driver index 1, and every make, play and render call fails.
    EXPECT_EQ(SndDriverIndex(), 1u);
    SndVoice v[1];
    int16_t pcm[4] = {};
    EXPECT_FALSE(SndBuffMake(v, 1, false, 8, Copy, pcm));
    EXPECT_FALSE(SndBuffPlay(v, 1, 128, 128, 0, 0));
    SndStream s;
    EXPECT_FALSE(SndStreamMake(s, true));
    std::vector<int16_t> out;
    EXPECT_FALSE(SndCaptureRender(10, &out));
    // Closing twice in a row, as here, must still return normally.
    SndFInit();
    SndFInit();
}

TEST_F(SoundDevice, WithoutAnAudioDeviceSoundRunsThroughTheNullOutput) {
    SndFInit();
    // An SDL driver name that doesn't exist makes the sdl output fall back to "null", which still
    // counts as sound on.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    Open("sdl");
    // The variable is unset right after Open so that later opens are not affected.
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_TRUE(SndIsOn());
    EXPECT_STREQ(SndOutputName(), "null");
    SndVoice v[1];
    int16_t pcm[4] = {1, 2, 3, 4};
    EXPECT_TRUE(SndBuffMake(v, 1, false, 8, Copy, pcm));
    EXPECT_TRUE(SndBuffPlay(v, 1, 128, 128, 0, 0));
}

// A device that disappears while a sound plays: the game goes on silently
// (sounds still end on time), and sound returns through the device that
// opens once one is back. SDL's dummy driver stands in for a sound card.
TEST_F(SoundDevice, ALostDeviceKeepsTheGameRunningSilentlyUntilOneReturns) {
    SndFInit();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Open("sdl");
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_STREQ(SndOutputName(), "sdl");
    const std::vector<int16_t> pcm(2 * 4410, 1000);  // 0.1 s of stereo
    // waitFor polls every 5 ms and gives up after 10 seconds, returning false.
    auto waitFor = [](auto done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    };
    // playsToItsEnd builds a voice, plays it and waits until it is no longer playing.
    auto playsToItsEnd = [&] {
        SndVoice v[1];
        if (!SndBuffMake(v, 1, true, static_cast<uint32_t>(pcm.size() * 2), Copy, pcm.data())) return false;
        if (!SndBuffPlay(v, 1, 128, 128, 0, 0)) return false;
        return waitFor([&] { return !Playing(v[0]); });
    };
    EXPECT_TRUE(playsToItsEnd());
    EXPECT_FALSE(SndOutputSilenced());

    platform::AudioDevicesHideForTest(true);
    // Once the devices are hidden, the output reports itself silenced while sound stays on.
    EXPECT_TRUE(waitFor([] { return SndOutputSilenced(); }));
    EXPECT_TRUE(SndIsOn());
    EXPECT_TRUE(playsToItsEnd());

    platform::AudioDevicesHideForTest(false);
    // When the devices are shown again, the output is no longer silenced.
    EXPECT_TRUE(waitFor([] { return !SndOutputSilenced(); }));
    EXPECT_TRUE(playsToItsEnd());
    SndFInit();
}

TEST_F(SoundDevice, CaptureIsWrittenToAWavFile) {
    SndFInit();
    bftest::TempDir dir;
    const std::string wav = dir.File("out.wav");
    setenv("BRACKENFOLD_AUDIO", "capture", 1);
    setenv("BRACKENFOLD_CAPTURE_WAV", wav.c_str(), 1);
    ASSERT_TRUE(SndInit());
    // The WAV variable is unset once init has read it, so it doesn't leak into later opens.
    unsetenv("BRACKENFOLD_CAPTURE_WAV");
    const int16_t pcm[2] = {1234, -4321};
    SndVoice v[1];
    ASSERT_TRUE(SndBuffMake(v, 1, false, 4, Copy, pcm));
    ASSERT_TRUE(SndBuffPlay(v, 1, 128, 128, 0, 0));
    Render(3);
    // Closing finishes the file before it is read back.
    SndFInit();
    std::FILE* f = std::fopen(wav.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    // The standard 44-byte WAV header is followed by 12 bytes of data.
    uint8_t h[44 + 12];
    ASSERT_EQ(std::fread(h, 1, sizeof h, f), sizeof h);
    std::fclose(f);
    EXPECT_EQ(std::memcmp(h, "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(h + 8, "WAVEfmt ", 8), 0);
    uint32_t rate, dataBytes;
    // In the standard WAV layout the sample rate sits at offset 24 and the data size at offset 40.
    std::memcpy(&rate, h + 24, 4);
    std::memcpy(&dataBytes, h + 40, 4);
    EXPECT_EQ(rate, 44100u);
    // Three rendered frames of two channels at two bytes each make 12 bytes.
    EXPECT_EQ(dataBytes, 12u);
    int16_t s[6];
    std::memcpy(s, h + 44, 12);
    // Each mono sample appears in both channels, and frame 2, past the sound's end, is silent.
    EXPECT_EQ(s[0], 1234);
    EXPECT_EQ(s[1], 1234);
    EXPECT_EQ(s[2], -4321);
    EXPECT_EQ(s[5], 0);
}

// Closing while the refill thread is inside a producer waits for it; past
// the 1000 ms it says so and still waits.
TEST_F(SoundDevice, ClosingWaitsForARefillInProgress) {
    struct Slow {
        std::thread::id script = std::this_thread::get_id();
        int sleepMs = 0;
        std::atomic<bool> inside{false};
        std::atomic<bool> finished{false};
        static bool Produce(uint8_t* dst, uint32_t* bytes, void* ctx) {
            auto* s = static_cast<Slow*>(ctx);
            std::memset(dst, 0, *bytes);
            // Only a call from a thread other than the test's sleeps, and only once. Calls from
            // the test's own thread return at once, so only the refill thread is held.
            if (std::this_thread::get_id() != s->script && !s->finished) {
                s->inside = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(s->sleepMs));
                s->finished = true;
            }
            return true;
        }
    };
    // A 150 ms sleep stays under the 1000 ms limit, while 1300 ms goes past it.
    for (int sleepMs : {150, 1300}) {
        SndFInit();
        Open("null");
        Slow slow;
        slow.sleepMs = sleepMs;
        SndStream s;
        ASSERT_TRUE(SndStreamMake(s, true));
        ASSERT_TRUE(SndStreamStart(s, Slow::Produce, &slow, 128, 128, 0));
        while (!slow.inside) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        testing::internal::CaptureStderr();
        // Closing while the refill thread sleeps inside the producer must wait for it to finish;
        // in the 1300 ms case it also prints the notice on stderr.
        SndFInit();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(slow.finished) << sleepMs;
        EXPECT_EQ(err.find("did not end within 1000 ms") != std::string::npos, sleepMs > 1000) << err;
        SndStreamFree(s);
    }
}

}  // namespace
