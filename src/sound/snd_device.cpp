/*
 * Keeps the process's single sound device and forwards each buffer and stream call to the mixer
 * only while the mixer driver is open (driverIndex 0). SndInit closes any open device, opens the
 * mixer and starts the refill thread, which runs mixer::ThreadRun until its StopEvent is
 * signalled. SndFInit stops that thread before closing the mixer. The playing list is walked under
 * streamLock, which SndCaptureRender and SndTimeAdvance also take before each refill; both serve
 * outputs that advance only when called, mixing in chunks of 1024 frames.
 */
#include "sound/snd_device.h"

#include <chrono>
#include <cstdio>

#include "sound/snd_driver.h"

namespace snd {

namespace {

// True when sound is on (the mixer driver is open).
bool On() { return TheSndDevice().driverIndex == 0; }

// threadEnded is set under the stop mutex after ThreadRun returns, so the timed wait in ThreadStop
// can tell a finished thread from a slow one.
void ThreadMain(StopEvent* stop) {
    mixer::ThreadRun(*stop);
    std::lock_guard<std::mutex> lock(stop->mutex);
    stop->threadEnded = true;
    stop->cv.notify_all();
}

// Handles only the thread and its StopEvent; the caller closes the mixer and output afterwards.
void ThreadStop(SndDevice& d) {
    if (!d.thread.joinable()) return;
    StopEvent& stop = *d.stop;
    {
        std::unique_lock<std::mutex> lock(stop.mutex);
        stop.signalled = true;
        stop.cv.notify_all();
        // The thread is never cut off: it may hold the stream lock or be in
        // the middle of a producer. Past the wait it is reported and awaited.
        if (!stop.cv.wait_for(lock, std::chrono::milliseconds(kThreadEndWaitMs),
                              [&] { return stop.threadEnded; })) {
            std::fprintf(stderr,
                         "brackenfold: the sound refill thread did not end within %d ms; "
                         "waiting for it\n",
                         kThreadEndWaitMs);
        }
    }
    // The join runs whether or not the wait timed out, so the StopEvent is freed only once the
    // thread can no longer touch it.
    d.thread.join();
    d.stop.reset();
}

}  // namespace

SndDevice& TheSndDevice() {
    static SndDevice device;
    return device;
}

// The output is stopped and dropped before the mixer, because the null and device outputs mix
// through the Mixer pointer they were given.
void SndDevice::PrivateClear() {
    if (output) output->Stop();
    output.reset();
    capture = nullptr;
    stepped = false;
    steppedMs = steppedFrames = 0;
    mixer.reset();
    mono = BufferFormat{};
    stereo = BufferFormat{};
}

SndStream::SndStream() = default;
SndStream::~SndStream() { Reset(); }

void SndStream::Reset() {
    // A record still on the playing list leaves it before it is cleared.
    if (buffer) SndStreamStop(*this);
    next = prev = nullptr;
    buffer.reset();
    writePos = -1;
    silenceCount = 0;
    frequency = 0;
    producer = nullptr;
    context = nullptr;
    volume = pan = 0;
}

bool SndInit(const SndSetup& setup) {
    SndDevice& d = TheSndDevice();
    // A running device, or a thread still joinable, is closed first so that the thread and mixer
    // are not started a second time.
    if (On() || d.thread.joinable()) SndFInit();
    d.sampleRate = kSampleRate;
    d.defaultPolicy = kReUseTime;
    // Runs before mixer::Init, so the output, capture and stepping state start empty for the new
    // mixer. Sound comes on only when Init succeeds; a failed Init still gets FInit.
    d.PrivateClear();
    if (mixer::Init(setup.window, kSampleRate)) {
        d.driverIndex = 0;
    } else {
        mixer::FInit();
    }
    if (On()) {
        d.stop = std::make_unique<StopEvent>();
        try {
            d.thread = std::thread(ThreadMain, d.stop.get());
        } catch (const std::system_error& e) {
            // Streams would never be refilled: run without sound instead.
            std::fprintf(stderr, "brackenfold: cannot start the sound thread (%s); sound is off\n",
                         e.what());
            d.stop.reset();
            mixer::FInit();
            d.PrivateClear();
            // kSndDriverCount marks sound as off, as after SndFInit.
            d.driverIndex = kSndDriverCount;
        }
    }
    // The levels are stored whether or not sound came on.
    d.volume[kVolTypeSnd] = setup.soundVolume;
    d.volume[kVolTypeMus] = setup.musicVolume;
    return true;
}

namespace {
SndHostLinks& HostLinks() {
    static SndHostLinks links;
    return links;
}
}  // namespace

void SndHostLinksSet(SndHostLinks links) { HostLinks() = std::move(links); }

const SndHostLinks& SndHost() { return HostLinks(); }

void SndFInit() {
    SndDevice& d = TheSndDevice();
    ThreadStop(d);
    // The thread is stopped even when sound is off; the mixer is closed only while it is on.
    if (!On()) return;
    mixer::FInit();
    d.PrivateClear();
    d.driverIndex = kSndDriverCount;
}

bool SndIsOn() { return On(); }
uint32_t SndSampleRate() { return TheSndDevice().sampleRate; }
uint32_t SndDriverIndex() { return TheSndDevice().driverIndex; }
// type & 1 keeps any type inside the two-entry array: 2 maps to 0 and 3 maps to 1.
int32_t SndVolLevel(int type) { return TheSndDevice().volume[type & 1]; }
void SndVolLevelSet(int type, int32_t level) { TheSndDevice().volume[type & 1] = level; }
uint32_t SndDefaultPolicy() { return TheSndDevice().defaultPolicy; }
void SndDefaultPolicySet(uint32_t policy) { TheSndDevice().defaultPolicy = policy; }

bool SndBuffMake(SndVoice* voices, uint32_t count, bool stereo, uint32_t bytes, SndCopy copy,
                 const void* source) {
    return On() && mixer::BuffMake(voices, count, stereo, bytes, copy, source);
}

void SndBuffFree(SndVoice* voices, uint32_t count) {
    if (On()) mixer::BuffFree(voices, count);
}

bool SndBuffPlay(SndVoice* voices, uint32_t count, uint32_t left, uint32_t right, uint32_t policy,
                 int32_t frequency) {
    return On() && mixer::BuffPlay(voices, count, left, right, policy, frequency);
}

bool SndStreamMake(SndStream& s, bool stereo) {
    return On() && mixer::StreamMake(s, stereo);
}

void SndStreamFree(SndStream& s) {
    if (On()) mixer::StreamFree(s);
}

bool SndStreamStart(SndStream& s, SndProducer producer, void* context, uint32_t left,
                    uint32_t right, int32_t frequency) {
    return On() && mixer::StreamStart(s, producer, context, left, right, frequency);
}

void SndStreamStop(SndStream& s) {
    if (On()) mixer::StreamStop(s);
}

void SndStreamVolSet(SndStream& s, uint32_t left, uint32_t right) {
    if (On()) mixer::StreamVolSet(s, left, right);
}

void SndStreamsVolSet(uint32_t left, uint32_t right) {
    if (On()) mixer::StreamsVolSet(left, right);
}

void SndStreamPause(SndStream& s) {
    if (On()) mixer::StreamPause(s);
}

void SndStreamResume(SndStream& s) {
    if (On()) mixer::StreamResume(s);
}

// The mixer driver has nothing to pause: a paused game stops its own
// sounds, and the mixer keeps running.
void SndPauseAll(bool) {}

void SndStreamLockTake() { TheSndDevice().streamLock.lock(); }
void SndStreamLockRelease() { TheSndDevice().streamLock.unlock(); }

bool SndStreamIsPlaying(const SndStream& s) {
    std::lock_guard<std::mutex> lock(TheSndDevice().streamLock);
    return s.writePos >= 0;
}

size_t SndPlayingStreamCount() {
    SndDevice& d = TheSndDevice();
    std::lock_guard<std::mutex> lock(d.streamLock);
    size_t n = 0;
    for (SndStream* s = d.head; s; s = s->next) ++n;
    return n;
}

// Rendering and refilling alternate in chunks: 2500 frames go as 1024, 1024 and 452, with a refill
// after each. The stream lock is held only for the refill.
bool SndCaptureRender(uint32_t frames, std::vector<int16_t>* out) {
    SndDevice& d = TheSndDevice();
    if (!On() || !d.capture) return false;
    constexpr uint32_t kChunk = 1024;
    while (frames > 0) {
        uint32_t n = frames < kChunk ? frames : kChunk;
        d.capture->Render(n, out);
        frames -= n;
        std::lock_guard<std::mutex> lock(d.streamLock);
        StreamsRefillLocked(d);
    }
    return true;
}

void SndTimeAdvance(uint32_t ms) {
    SndDevice& d = TheSndDevice();
    if (!On() || !d.output || !d.stepped) return;
    // A clock a test sets far ahead must not stall the loop for hours of
    // mixing: one frame advances the sound by ten seconds at most.
    constexpr uint32_t kMaxStepMs = 10000;
    // Clamped per call, so a step of 25000 ms counts as 10000.
    d.steppedMs += ms < kMaxStepMs ? ms : kMaxStepMs;
    // Whole frames due by now; the fraction of a frame carries over.
    const uint64_t due = d.steppedMs * kSampleRate / 1000;
    constexpr uint64_t kChunk = 1024;
    while (d.steppedFrames < due) {
        // Steps at most 1024 frames at a time; 3000 due frames go as 1024, 1024 and 952.
        const uint64_t n = due - d.steppedFrames < kChunk ? due - d.steppedFrames : kChunk;
        d.output->Step(static_cast<uint32_t>(n));
        d.steppedFrames += n;
        std::lock_guard<std::mutex> lock(d.streamLock);
        StreamsRefillLocked(d);
    }
}

const char* SndOutputName() {
    SndDevice& d = TheSndDevice();
    return On() && d.output ? d.output->Name() : "off";
}

bool SndOutputSilenced() {
    SndDevice& d = TheSndDevice();
    return On() && d.output && d.output->Silenced();
}

SndRefillStats SndRefillStatsGet() {
    SndDevice& d = TheSndDevice();
    return SndRefillStats{d.walks.load(), d.maxGapUs.load()};
}

void SndRefillStatsReset() {
    SndDevice& d = TheSndDevice();
    d.walks = 0;
    d.maxGapUs = 0;
}

}  // namespace snd
