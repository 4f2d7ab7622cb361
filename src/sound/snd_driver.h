// The sound device's record and the operations of its driver. Only the
// device and its driver include this.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "sound/audio_output.h"
#include "sound/mixer.h"
#include "sound/snd_device.h"

namespace snd {

// The refill thread's stop signal: set once, never cleared.
struct StopEvent {
    std::mutex mutex;
    std::condition_variable cv;
    bool signalled = false;
    bool threadEnded = false;
};

// The mixer driver: DirectSound's buffer model over the engine's mixer,
// the device's one driver, which it calls directly.
namespace mixer {
bool Init(void* window, uint32_t rate);
void FInit();
void ThreadRun(StopEvent& stop);  // the refill thread's body
void StreamsVolSet(uint32_t left, uint32_t right);
bool BuffMake(SndVoice* voices, uint32_t count, bool stereo, uint32_t bytes, SndCopy copy,
              const void* source);
void BuffFree(SndVoice* voices, uint32_t count);
bool BuffPlay(SndVoice* voices, uint32_t count, uint32_t left, uint32_t right, uint32_t policy,
              int32_t frequency);
bool StreamMake(SndStream& s, bool stereo);
void StreamFree(SndStream& s);
bool StreamStart(SndStream& s, SndProducer producer, void* context, uint32_t left, uint32_t right,
                 int32_t frequency);
void StreamStop(SndStream& s);
void StreamVolSet(SndStream& s, uint32_t left, uint32_t right);
void StreamPause(SndStream& s);
void StreamResume(SndStream& s);
}  // namespace mixer

// The driver index SndDriverIndex reports: the mixer driver's is 0, and
// this one means sound is off.
constexpr uint32_t kSndDriverCount = 1;

struct SndDevice {
    std::thread thread;
    std::unique_ptr<StopEvent> stop;
    uint32_t sampleRate = kSampleRate;
    // The driver's private state, cleared before each open and after close.
    std::unique_ptr<Mixer> mixer;
    std::unique_ptr<AudioOutput> output;
    CaptureOutput* capture = nullptr;  // the output, when it captures
    // A stepped output (virtual time): the milliseconds the frame loop has
    // handed it since the open, and the frames mixed for them.
    bool stepped = false;
    uint64_t steppedMs = 0;
    uint64_t steppedFrames = 0;
    BufferFormat mono;
    BufferFormat stereo;
    // The playing list and the stream lock that guards it together with
    // every stream's write position, silence count, producer and cached
    // volume and pan.
    SndStream* head = nullptr;
    SndStream* tail = nullptr;
    std::mutex streamLock;
    uint32_t driverIndex = kSndDriverCount;  // the count: sound is off
    int32_t volume[2] = {kVolMax, kVolMax};
    uint32_t defaultPolicy = kReUseTime;
    // Refill timing.
    std::atomic<uint64_t> walks{0};
    std::atomic<int64_t> maxGapUs{0};
    int64_t lastWalkNs = 0;

    void PrivateClear();
};

SndDevice& TheSndDevice();

// Refills every stream on the playing list; the caller holds the lock.
void StreamsRefillLocked(SndDevice& d);

}  // namespace snd
