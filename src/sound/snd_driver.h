// The sound device's record and its table of driver operations. Only the
// device and its drivers include this.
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

struct SndDriver {
    void (*prepare)();
    bool (*init)(void* window, uint32_t rate);
    void (*finit)();
    void (*threadRun)(StopEvent& stop);  // null: the driver gets no thread
    void (*streamsVolSet)(uint32_t left, uint32_t right);
    void (*pauseAll)(bool pause);  // null: callers skip it
    bool (*buffMake)(SndVoice* voices, uint32_t count, bool stereo, uint32_t bytes, SndCopy copy,
                     const void* source);
    void (*buffFree)(SndVoice* voices, uint32_t count);
    bool (*buffPlay)(SndVoice* voices, uint32_t count, uint32_t left, uint32_t right,
                     uint32_t policy, int32_t frequency);
    bool (*streamMake)(SndStream& s, bool stereo);
    void (*streamFree)(SndStream& s);
    bool (*streamStart)(SndStream& s, SndProducer producer, void* context, uint32_t left,
                        uint32_t right, int32_t frequency);
    void (*streamStop)(SndStream& s);
    void (*streamVolSet)(SndStream& s, uint32_t left, uint32_t right);
    void (*streamPause)(SndStream& s);
    void (*streamResume)(SndStream& s);
};

// The mixer driver: DirectSound's buffer model over the engine's mixer. It
// is the one driver of the device's table.
extern const SndDriver kMixerDriver;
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
