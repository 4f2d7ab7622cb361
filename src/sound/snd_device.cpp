#include "sound/snd_device.h"

#include <chrono>
#include <cstdio>

#include "sound/snd_driver.h"

namespace snd {

namespace {

const SndDriver* const kDrivers[kSndDriverCount] = {&kMixerDriver};
constexpr uint32_t kDriverCount = kSndDriverCount;

// The driver when sound is on, else null.
const SndDriver* On() {
    SndDevice& d = TheSndDevice();
    return d.driverIndex < kDriverCount ? kDrivers[d.driverIndex] : nullptr;
}

void ThreadMain(const SndDriver* driver, StopEvent* stop) {
    driver->threadRun(*stop);
    std::lock_guard<std::mutex> lock(stop->mutex);
    stop->threadEnded = true;
    stop->cv.notify_all();
}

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
    d.thread.join();
    d.stop.reset();
}

}  // namespace

SndDevice& TheSndDevice() {
    static SndDevice device;
    return device;
}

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
    if (On() || d.thread.joinable()) SndFInit();
    d.sampleRate = kSampleRate;
    d.defaultPolicy = kReUseTime;
    kDrivers[0]->prepare();
    for (uint32_t i = 0; i < kDriverCount; ++i) {
        d.PrivateClear();
        if (kDrivers[i]->init(setup.window, kSampleRate)) {
            d.driverIndex = i;
            break;
        }
        kDrivers[i]->finit();
    }
    const SndDriver* drv = On();
    if (drv && drv->threadRun) {
        d.stop = std::make_unique<StopEvent>();
        try {
            d.thread = std::thread(ThreadMain, drv, d.stop.get());
        } catch (const std::system_error& e) {
            // Streams would never be refilled: run without sound instead.
            std::fprintf(stderr, "brackenfold: cannot start the sound thread (%s); sound is off\n",
                         e.what());
            d.stop.reset();
            drv->finit();
            d.PrivateClear();
            d.driverIndex = kDriverCount;
        }
    }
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
    const SndDriver* drv = On();
    if (!drv) return;
    if (drv->pauseAll) drv->pauseAll(false);
    drv->finit();
    d.PrivateClear();
    d.driverIndex = kDriverCount;
}

bool SndIsOn() { return On() != nullptr; }
uint32_t SndSampleRate() { return TheSndDevice().sampleRate; }
uint32_t SndDriverIndex() { return TheSndDevice().driverIndex; }
int32_t SndVolLevel(int type) { return TheSndDevice().volume[type & 1]; }
void SndVolLevelSet(int type, int32_t level) { TheSndDevice().volume[type & 1] = level; }
uint32_t SndDefaultPolicy() { return TheSndDevice().defaultPolicy; }
void SndDefaultPolicySet(uint32_t policy) { TheSndDevice().defaultPolicy = policy; }

bool SndBuffMake(SndVoice* voices, uint32_t count, bool stereo, uint32_t bytes, SndCopy copy,
                 const void* source) {
    const SndDriver* drv = On();
    return drv && drv->buffMake(voices, count, stereo, bytes, copy, source);
}

void SndBuffFree(SndVoice* voices, uint32_t count) {
    if (const SndDriver* drv = On()) drv->buffFree(voices, count);
}

bool SndBuffPlay(SndVoice* voices, uint32_t count, uint32_t left, uint32_t right, uint32_t policy,
                 int32_t frequency) {
    const SndDriver* drv = On();
    return drv && drv->buffPlay(voices, count, left, right, policy, frequency);
}

bool SndStreamMake(SndStream& s, bool stereo) {
    const SndDriver* drv = On();
    return drv && drv->streamMake(s, stereo);
}

void SndStreamFree(SndStream& s) {
    if (const SndDriver* drv = On()) drv->streamFree(s);
}

bool SndStreamStart(SndStream& s, SndProducer producer, void* context, uint32_t left,
                    uint32_t right, int32_t frequency) {
    const SndDriver* drv = On();
    return drv && drv->streamStart(s, producer, context, left, right, frequency);
}

void SndStreamStop(SndStream& s) {
    if (const SndDriver* drv = On()) drv->streamStop(s);
}

void SndStreamVolSet(SndStream& s, uint32_t left, uint32_t right) {
    if (const SndDriver* drv = On()) drv->streamVolSet(s, left, right);
}

void SndStreamsVolSet(uint32_t left, uint32_t right) {
    if (const SndDriver* drv = On()) drv->streamsVolSet(left, right);
}

void SndStreamPause(SndStream& s) {
    if (const SndDriver* drv = On()) drv->streamPause(s);
}

void SndStreamResume(SndStream& s) {
    if (const SndDriver* drv = On()) drv->streamResume(s);
}

void SndPauseAll(bool pause) {
    const SndDriver* drv = On();
    if (drv && drv->pauseAll) drv->pauseAll(pause);
}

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
    d.steppedMs += ms < kMaxStepMs ? ms : kMaxStepMs;
    // Whole frames due by now; the fraction of a frame carries over.
    const uint64_t due = d.steppedMs * kSampleRate / 1000;
    constexpr uint64_t kChunk = 1024;
    while (d.steppedFrames < due) {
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
