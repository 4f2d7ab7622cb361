// The one sound device of the engine: it opens the mixer and its output,
// keeps the two volume levels, plays sample buffers through their voices
// and keeps every playing stream filled from its producer on the refill
// thread. Every operation does nothing (returning failure where it returns
// anything) while sound is off.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/mixer.h"

namespace snd {

constexpr uint32_t kSampleRate = 44100;
constexpr uint32_t kStreamBytes = 32768;  // a power of two
constexpr int kVolTypeSnd = 0;
constexpr int kVolTypeMus = 1;
constexpr int32_t kVolMax = 128;
constexpr uint32_t kReUseTime = 0;
constexpr uint32_t kReUseVol = 1;
constexpr uint32_t kReUseNone = 2;
constexpr uint32_t kReUseDef = 3;
// The refill thread's period and the longest wait for it when closing.
constexpr int kRefillPeriodMs = 20;
constexpr int kThreadEndWaitMs = 1000;
// A producer that keeps offering nothing while reporting more data is
// taken as ended after this many empty offers in a row.
constexpr int kMaxEmptyOffers = 8;

// Fills up to *bytes bytes at `dst`, sets *bytes to what it wrote and
// returns false once its data has ended.
using SndProducer = bool (*)(uint8_t* dst, uint32_t* bytes, void* context);
// Copies `bytes` bytes of `source` from `sourceOffset` to `dst`.
using SndCopy = void (*)(void* dst, uint32_t sourceOffset, uint32_t bytes, const void* source);

// One voice of a sample buffer; the first owns the sample data, the others
// are duplicates of it.
struct SndVoice {
    std::unique_ptr<MixBuffer> buffer;
    uint32_t lastStart = 0;  // game time of the last start or of creation
    int32_t frequency = 0;
    int16_t volume = 0;
    int16_t pan = 0;
};

// One stream, embedded in the object that owns it.
struct SndStream {
    SndStream* next = nullptr;
    SndStream* prev = nullptr;
    std::unique_ptr<MixBuffer> buffer;
    int32_t writePos = -1;  // -1: idle, not on the playing list
    uint32_t silenceCount = 0;
    int32_t frequency = 0;
    SndProducer producer = nullptr;
    void* context = nullptr;
    int16_t volume = 0;
    int16_t pan = 0;

    SndStream();
    ~SndStream();
    // Takes the stream off the playing list, drops the buffer and returns
    // to the idle state.
    void Reset();
};

// Gains run from 0 to 128 (full); the result is a volume in hundredths of
// a decibel and a pan.
void GainToVolPan(uint32_t left, uint32_t right, int16_t* volume, int16_t* pan);

// What SndInit is handed: the main window (or null) and the two volume
// levels of the settings.
struct SndSetup {
    void* window = nullptr;
    uint8_t soundVolume = 128;
    uint8_t musicVolume = 128;
};

// Opens the device (closing an open one first) and takes the two volume
// levels of `setup`. Always true: without an audio device sound runs
// through the null output, and a failed open leaves sound off.
bool SndInit(const SndSetup& setup = {});

// What the host hands the sound side once at start-up: the folder where
// the optional tracker player library is looked for (ending in '/'), and
// where the levels VolSet changes are kept (the settings), by volume type;
// null keeps nothing.
struct SndHostLinks {
    std::string libraryDir;
    uint8_t* volumes[2] = {nullptr, nullptr};
};
void SndHostLinksSet(SndHostLinks links);
const SndHostLinks& SndHost();
// Stops the refill thread (waiting for it) and closes the device; nothing
// when sound is off.
void SndFInit();

bool SndIsOn();
uint32_t SndSampleRate();
uint32_t SndDriverIndex();
int32_t SndVolLevel(int type);                // type 0 or 1
void SndVolLevelSet(int type, int32_t level);  // type 0 or 1
uint32_t SndDefaultPolicy();
void SndDefaultPolicySet(uint32_t policy);

bool SndBuffMake(SndVoice* voices, uint32_t count, bool stereo, uint32_t bytes, SndCopy copy,
                 const void* source);
void SndBuffFree(SndVoice* voices, uint32_t count);
bool SndBuffPlay(SndVoice* voices, uint32_t count, uint32_t left, uint32_t right, uint32_t policy,
                 int32_t frequency);
bool SndStreamMake(SndStream& s, bool stereo);
void SndStreamFree(SndStream& s);
bool SndStreamStart(SndStream& s, SndProducer producer, void* context, uint32_t left,
                    uint32_t right, int32_t frequency);
void SndStreamStop(SndStream& s);
void SndStreamVolSet(SndStream& s, uint32_t left, uint32_t right);
void SndStreamsVolSet(uint32_t left, uint32_t right);
void SndStreamPause(SndStream& s);
void SndStreamResume(SndStream& s);
void SndPauseAll(bool pause);

// Runs `f` while holding the stream lock, for owners that change state a
// producer reads.
template <class F>
void SndWithStreamLock(F&& f);
void SndStreamLockTake();
void SndStreamLockRelease();
template <class F>
void SndWithStreamLock(F&& f) {
    SndStreamLockTake();
    f();
    SndStreamLockRelease();
}

// True while `s` is on the playing list.
bool SndStreamIsPlaying(const SndStream& s);
size_t SndPlayingStreamCount();

// With the capture output: mixes the next `frames` frames into `out`
// (interleaved stereo), refilling the streams after every 1024 frames as
// the refill thread would. False when the device is not capturing.
bool SndCaptureRender(uint32_t frames, std::vector<int16_t>* out);
// With virtual time (BRACKENFOLD_FRAME_MS) the null and capture outputs
// advance only here: the frame loop hands over each frame's step and the
// matching frames are mixed (streams refilled after every 1024), so sound
// stays in step with the frames. Nothing for other outputs.
void SndTimeAdvance(uint32_t ms);
// The name of the running output ("sdl", "null", "capture"), or "off".
const char* SndOutputName();
// True while the output's device is gone and sound runs silently until it
// (or another) is back.
bool SndOutputSilenced();

// Timing of the refill thread: walks done and the largest gap between two
// walks since the last reset, in microseconds.
struct SndRefillStats {
    uint64_t walks = 0;
    int64_t maxGapUs = 0;
};
SndRefillStats SndRefillStatsGet();
void SndRefillStatsReset();

}  // namespace snd
