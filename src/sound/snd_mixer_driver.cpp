// The sound driver over the engine's mixer: the DirectSound buffer model
// the device is written against (static voices and their duplicates,
// looping stream buffers with a play cursor), one output chosen from
// BRACKENFOLD_AUDIO, and the stream refill loop.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/thread_priority.h"
#include "sound/snd_driver.h"

namespace snd {

namespace mixer {

// Offsets in a stream buffer wrap by masking with this value, which is correct only while
// kStreamBytes is a power of two. A position past the end then comes back from the buffer's start.
constexpr uint32_t kStreamMask = kStreamBytes - 1;

// Game time is cut to 32 bits. BuffPlay takes ages by unsigned subtraction, so an age stays
// correct when the counter wraps.
static uint32_t GameTimeNow() { return static_cast<uint32_t>(platform::GameTimeMs()); }

// Stamps the voice as started now, so BuffPlay's time policy sees a fresh voice as the youngest.
// It also zeroes the cached frequency, volume and pan that Settings compares against.
static void VoiceReset(SndVoice& v) {
    v.lastStart = GameTimeNow();
    v.frequency = 0;
    v.volume = 0;
    v.pan = 0;
}

// A buffer made before the device was last reopened belongs to a mixer
// that no longer plays; it is moved to the current one, keeping its data.
static void Rehome(std::unique_ptr<MixBuffer>& buffer) {
    SndDevice& d = TheSndDevice();
    // Owns and Duplicate both go to the current mixer, and assigning the duplicate releases the
    // old buffer. A null buffer is left alone.
    if (buffer && !d.mixer->Owns(*buffer)) buffer = d.mixer->Duplicate(*buffer);
}

// Returns false when sound is off or the chosen output cannot start, in which case no output is
// left. Only the sdl choice falls back, to a null output, before giving up. On true the playing
// list starts empty.
bool Init(void*, uint32_t rate) {
    SndDevice& d = TheSndDevice();
    d.mono = BufferFormat{1, rate};
    d.stereo = BufferFormat{2, rate};
    const std::string want = platform::EnvOr("BRACKENFOLD_AUDIO", "sdl");
    // Returns before any mixer or output is made.
    if (want == "off") return false;
    d.mixer = std::make_unique<Mixer>();
    // With virtual time the outputs without a device follow the frames.
    const bool stepped = platform::VirtualFrameMs() != 0;
    // Stays false for a started sdl output, which keeps its own device's time.
    d.stepped = false;
    d.steppedMs = d.steppedFrames = 0;
    std::string why;
    if (want == "capture") {
        auto capture = std::make_unique<CaptureOutput>(platform::EnvOr("BRACKENFOLD_CAPTURE_WAV", ""));
        // The raw pointer lets the capture calls reach the output after ownership moves into
        // d.output. It is cleared whenever that output is dropped.
        d.capture = capture.get();
        d.output = std::move(capture);
        d.stepped = stepped;
    } else if (want == "null") {
        d.output = MakeNullOutput(stepped);
        d.stepped = stepped;
    } else {
        if (want != "sdl") {
            std::fprintf(stderr, "brackenfold: unknown BRACKENFOLD_AUDIO \"%s\", using sdl\n",
                         want.c_str());
        }
        d.output = MakeSdlOutput();
        // When the device cannot start, the null output made here is started by the shared start
        // below. An sdl failure therefore turns sound off only if the null output also fails.
        if (!d.output->Start(d.mixer.get(), &why)) {
            std::fprintf(stderr, "brackenfold: no audio device (%s); sound runs silently\n",
                         why.c_str());
            d.output = MakeNullOutput(stepped);
            d.stepped = stepped;
        } else {
            d.head = d.tail = nullptr;
            return true;
        }
    }
    // Reached by the capture and null choices and by the sdl fallback, since a started sdl output
    // has already returned.
    if (!d.output->Start(d.mixer.get(), &why)) {
        std::fprintf(stderr, "brackenfold: the %s audio output cannot start (%s); sound is off\n",
                     d.output->Name(), why.c_str());
        d.output.reset();
        d.capture = nullptr;
        d.stepped = false;
        return false;
    }
    d.head = d.tail = nullptr;
    return true;
}

void FInit() {
    SndDevice& d = TheSndDevice();
    // The output stops first. The list walk below then runs under the stream lock, so the refill
    // thread cannot be walking the list while its links are cleared.
    if (d.output) d.output->Stop();
    // Streams still on the playing list are taken off it, so that their
    // owners find them idle and never unlink them from a list that the next
    // open starts afresh.
    std::lock_guard<std::mutex> lock(d.streamLock);
    for (SndStream* s = d.head; s;) {
        SndStream* next = s->next;
        s->next = s->prev = nullptr;
        // A negative write position marks a stream as off the list. StreamStop and StreamStart
        // test it before unlinking or linking.
        s->writePos = -1;
        s = next;
    }
    d.head = d.tail = nullptr;
}

// Needs the stream lock and a stream that is on the list. Each side writes through the neighbour
// if there is one, and otherwise through head or tail, so unlinking the only stream sets both to
// null.
static void Unlink(SndDevice& d, SndStream& s) {
    (s.prev ? s.prev->next : d.head) = s.next;
    (s.next ? s.next->prev : d.tail) = s.prev;
    s.next = s.prev = nullptr;
}

// On an empty list the tail is also set to the stream, so a one-stream list has head and tail
// equal.
static void LinkAtHead(SndDevice& d, SndStream& s) {
    s.prev = nullptr;
    s.next = d.head;
    (d.head ? d.head->prev : d.tail) = &s;
    d.head = &s;
}

// Fills one locked part from the stream's producer; silence follows the end.
static void PartFill(SndStream& s, uint8_t* p, uint32_t n) {
    // Worked case: n is 1000, and the producer writes 600 bytes, then returns none with more
    // false. done is 600, the 400 bytes left are zeroed and added to silenceCount, and writePos
    // has moved 1000 bytes in all.
    uint32_t done = 0;
    int empty = 0;
    while (done < n) {
        uint32_t count = n - done;
        bool more = s.producer(p + done, &count, s.context);
        // A producer that reports more than it was offered is clamped, so done never passes n.
        if (count > n - done) count = n - done;
        done += count;
        s.writePos = static_cast<int32_t>((static_cast<uint32_t>(s.writePos) + count) & kStreamMask);
        if (done >= n) break;
        // Any real data resets the count of empty offers. silenceCount is reset only by
        // StreamStart.
        if (count != 0) {
            empty = 0;
            continue;
        }
        // A producer that says more is coming but writes nothing is offered again, up to
        // kMaxEmptyOffers times in a row, before silence fills the part.
        if (more && ++empty < kMaxEmptyOffers) continue;
        uint32_t rest = n - done;
        std::memset(p + done, 0, rest);
        s.silenceCount += rest;
        s.writePos = static_cast<int32_t>((static_cast<uint32_t>(s.writePos) + rest) & kStreamMask);
        break;
    }
}

// Refills `room` bytes from the write position; true once the stream has
// ended (more than a whole buffer of silence queued after its last byte).
static bool Refill(SndStream& s, uint32_t room) {
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0;
    uint32_t n2 = 0;
    // The range starting at the write position may run past the buffer's end. The lock then
    // returns a second part at the buffer's start; otherwise p2 stays null. When the lock fails
    // nothing is written, but the end test below still runs.
    if (s.buffer->Lock(static_cast<uint32_t>(s.writePos), room, &p1, &n1, &p2, &n2)) {
        PartFill(s, static_cast<uint8_t*>(p1), n1);
        if (p2) PartFill(s, static_cast<uint8_t*>(p2), n2);
        s.buffer->Unlock();
    }
    // silenceCount sums over every refill since StreamStart, so the stream ends once more than a
    // buffer's worth of silence has been queued in total.
    return s.silenceCount > kStreamBytes;
}

// Sets frequency, volume and pan where they differ from the cached values.
template <class T>
static void Settings(T& v, MixBuffer& b, int32_t frequency, int16_t volume, int16_t pan) {
    if (v.frequency != frequency) {
        b.SetFrequency(static_cast<uint32_t>(frequency));
        v.frequency = frequency;
    }
    if (v.volume != volume) {
        b.SetVolume(volume);
        v.volume = volume;
    }
    if (v.pan != pan) {
        b.SetPan(pan);
        v.pan = pan;
    }
}

// Runs until the stop event is signalled. The wait's predicate also catches a signal given before
// the wait started.
void ThreadRun(StopEvent& stop) {
    platform::ThreadPriorityRaise();
    SndDevice& d = TheSndDevice();
    using Clock = std::chrono::steady_clock;
    Clock::time_point last{};
    std::unique_lock<std::mutex> wait(stop.mutex);
    while (!stop.cv.wait_for(wait, std::chrono::milliseconds(kRefillPeriodMs),
                             [&] { return stop.signalled; })) {
        // The stop mutex is released during the walk, so the thread that signals stop is not held
        // up by a refill. It is retaken before the next wait.
        wait.unlock();
        {
            std::lock_guard<std::mutex> lock(d.streamLock);
            Clock::time_point now = Clock::now();
            // The first walk has no previous walk, so gaps count only from the second. For
            // example, walks at 0 and 12 ms record 12000 microseconds, unless a larger gap is
            // already stored.
            if (d.walks.load(std::memory_order_relaxed) != 0) {
                int64_t gap =
                    std::chrono::duration_cast<std::chrono::microseconds>(now - last).count();
                if (gap > d.maxGapUs.load(std::memory_order_relaxed)) d.maxGapUs = gap;
            }
            last = now;
            d.walks.fetch_add(1, std::memory_order_relaxed);
            StreamsRefillLocked(d);
        }
        wait.lock();
    }
}

// Every playing stream gets the same volume and pan but keeps its own frequency.
void StreamsVolSet(uint32_t left, uint32_t right) {
    SndDevice& d = TheSndDevice();
    int16_t vol, pan;
    GainToVolPan(left, right, &vol, &pan);
    std::lock_guard<std::mutex> lock(d.streamLock);
    for (SndStream* s = d.head; s; s = s->next) Settings(*s, *s->buffer, s->frequency, vol, pan);
}

// Only the first voice is filled with data; the others are duplicates of it. On false, voices made
// before the failure keep their buffers, which BuffFree releases.
bool BuffMake(SndVoice* voices, uint32_t count, bool stereo, uint32_t bytes, SndCopy copy,
              const void* source) {
    SndDevice& d = TheSndDevice();
    if (count == 0) return false;
    voices[0].buffer = d.mixer->CreateBuffer(stereo ? d.stereo : d.mono, bytes);
    if (!voices[0].buffer) return false;
    VoiceReset(voices[0]);
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0;
    uint32_t n2 = 0;
    if (!voices[0].buffer->Lock(0, 0, &p1, &n1, &p2, &n2, true)) return false;
    // copy receives each locked part together with its offset into the sound, so the second part
    // starts n1 bytes in.
    copy(p1, 0, n1, source);
    if (p2) copy(p2, n1, n2, source);
    voices[0].buffer->Unlock();
    for (uint32_t i = 1; i < count; ++i) {
        voices[i].buffer = d.mixer->Duplicate(*voices[0].buffer);
        if (!voices[i].buffer) return false;
        VoiceReset(voices[i]);
    }
    return true;
}

void BuffFree(SndVoice* voices, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) voices[i].buffer.reset();
}

// An idle voice is taken first. When all voices play, policy decides which one to cut: kReUseNone
// refuses, kReUseVol takes the quietest, and any other value takes the oldest.
bool BuffPlay(SndVoice* voices, uint32_t count, uint32_t left, uint32_t right, uint32_t policy,
              int32_t frequency) {
    int16_t vol, pan;
    GainToVolPan(left, right, &vol, &pan);
    const uint32_t now = GameTimeNow();
    int chosen = -1;
    // Rehoming first makes the status checks below ask the current mixer.
    for (uint32_t i = 0; i < count; ++i) Rehome(voices[i].buffer);
    for (uint32_t i = 0; i < count && chosen < 0; ++i) {
        if (!voices[i].buffer) continue;
        uint32_t st = 0;
        if (voices[i].buffer->GetStatus(&st) && !(st & kStatusPlaying)) chosen = static_cast<int>(i);
    }
    if (chosen < 0) {
        if (policy == kReUseNone) return false;
        if (policy == kReUseVol) {
            // The quietest playing voice, if quieter than the new sound.
            int16_t lowest = vol;
            for (uint32_t i = 0; i < count; ++i) {
                uint32_t st = 0;
                if (!voices[i].buffer || !voices[i].buffer->GetStatus(&st)) continue;
                if (voices[i].volume < lowest) {
                    lowest = voices[i].volume;
                    chosen = static_cast<int>(i);
                }
            }
        } else {
            // The voice started longest ago; one started now is never taken.
            uint32_t oldest = 0;
            // An age of zero never beats the starting zero, so a voice started in this same
            // millisecond is not cut.
            for (uint32_t i = 0; i < count; ++i) {
                uint32_t st = 0;
                if (!voices[i].buffer || !voices[i].buffer->GetStatus(&st)) continue;
                uint32_t age = now - voices[i].lastStart;
                if (age > oldest) {
                    oldest = age;
                    chosen = static_cast<int>(i);
                }
            }
        }
        if (chosen < 0) return false;
    }
    SndVoice& v = voices[chosen];
    Settings(v, *v.buffer, frequency, vol, pan);
    v.lastStart = now;
    // Play runs even when the rewind fails, and the result is false if either call failed.
    bool ok = v.buffer->SetCurrentPosition(0);
    // Play(false) plays the voice once, unlike the looping streams.
    return v.buffer->Play(false) && ok;
}

bool StreamMake(SndStream& s, bool stereo) {
    SndDevice& d = TheSndDevice();
    // The stream starts unlinked; StreamStart puts it on the playing list.
    s.Reset();
    s.buffer = d.mixer->CreateBuffer(stereo ? d.stereo : d.mono, kStreamBytes);
    return s.buffer != nullptr;
}

void StreamStop(SndStream& s) {
    SndDevice& d = TheSndDevice();
    // The buffer is stopped before the lock is taken. Unlinking happens only while the stream is
    // still on the list, so stopping twice, or after the stream ended, does nothing more.
    if (s.buffer) s.buffer->Stop();
    std::lock_guard<std::mutex> lock(d.streamLock);
    if (s.writePos < 0) return;
    Unlink(d, s);
    s.writePos = -1;
}

void StreamFree(SndStream& s) {
    // Stopping first takes the stream off the list under the lock, so the refill thread no longer
    // reaches it once its buffer goes.
    StreamStop(s);
    s.buffer.reset();
}

bool StreamStart(SndStream& s, SndProducer producer, void* context, uint32_t left, uint32_t right,
                 int32_t frequency) {
    SndDevice& d = TheSndDevice();
    if (!s.buffer) return false;
    int16_t vol, pan;
    GainToVolPan(left, right, &vol, &pan);
    std::lock_guard<std::mutex> lock(d.streamLock);
    if (!d.mixer->Owns(*s.buffer)) {
        // Made before the device was reopened: a fresh buffer, same layout.
        s.buffer = d.mixer->CreateBuffer(s.buffer->Format(), kStreamBytes);
        // The cached settings are zeroed so that Settings sends frequency, volume and pan to the
        // new buffer.
        s.frequency = 0;
        s.volume = s.pan = 0;
        if (!s.buffer) return false;
    }
    // Linked only when off the list, so restarting a playing stream keeps one list entry and only
    // rewinds it.
    if (s.writePos < 0) LinkAtHead(d, s);
    s.writePos = 0;
    s.buffer->SetCurrentPosition(0);
    s.producer = producer;
    s.context = context;
    s.silenceCount = 0;
    // The whole buffer is prefilled from position 0 before playback. writePos wraps back to 0,
    // level with the play cursor, so refilling waits until playback moves on.
    Refill(s, kStreamBytes);
    Settings(s, *s.buffer, frequency, vol, pan);
    // Play(true) loops the buffer while the refill thread keeps writing ahead of the cursor.
    return s.buffer->Play(true);
}

void StreamVolSet(SndStream& s, uint32_t left, uint32_t right) {
    if (!s.buffer) return;
    int16_t vol, pan;
    GainToVolPan(left, right, &vol, &pan);
    std::lock_guard<std::mutex> lock(TheSndDevice().streamLock);
    Settings(s, *s.buffer, s.frequency, vol, pan);
}

void StreamPause(SndStream& s) {
    if (!s.buffer) return;
    std::lock_guard<std::mutex> lock(TheSndDevice().streamLock);
    // The stream stays on the playing list while it is stopped.
    s.buffer->Stop();
}

void StreamResume(SndStream& s) {
    if (!s.buffer) return;
    std::lock_guard<std::mutex> lock(TheSndDevice().streamLock);
    s.buffer->Play(true);
}

}  // namespace mixer

// A gain of 128 maps to volume 0. Volume is 1000 times the natural log of the louder gain over
// 128, truncated, so a gain of 64 gives -693. At or below 0.000045 of 128, which includes a gain
// of 0, volume is -10000.
void GainToVolPan(uint32_t left, uint32_t right, int16_t* volume, int16_t* pan) {
    const double kFloor = 0.000045;
    uint32_t g = left > right ? left : right;
    if (g / 128.0 <= kFloor) {
        *volume = -10000;
    } else {
        *volume = static_cast<int16_t>(std::trunc(1000.0 * std::log(g / 128.0)));
    }
    // Pan is 1000 times the log of the quieter gain over the louder, and positive when right is
    // louder. Left 64 with right 128 gives 693, equal gains give 0, and a silent left gives 10000.
    // Two zero gains take the else branch and give -10000.
    if (left < right) {
        *pan = left / 128.0 <= kFloor
                   ? int16_t{10000}
                   : static_cast<int16_t>(-std::trunc(1000.0 * std::log(double(left) / right)));
    } else {
        *pan = right / 128.0 <= kFloor
                   ? int16_t{-10000}
                   : static_cast<int16_t>(std::trunc(1000.0 * std::log(double(right) / left)));
    }
}

// Needs the stream lock. next is read before the stream can be unlinked, because Unlink clears its
// pointers.
void StreamsRefillLocked(SndDevice& d) {
    for (SndStream* s = d.head; s;) {
        SndStream* next = s->next;
        uint32_t play = 0;
        if (s->buffer->GetCurrentPosition(&play, nullptr)) {
            // Room is the bytes from the write position up to the play cursor, with wrapping. For
            // a 1024-byte buffer, writing at 900 and playing at 100 gives (100-900)&1023 = 224.
            // Zero means the writer has caught up.
            uint32_t room = (play - static_cast<uint32_t>(s->writePos)) & mixer::kStreamMask;
            if (room != 0 && mixer::Refill(*s, room)) {
                // An ended stream is stopped, marked off the list and unlinked here, so a later
                // StreamStop does nothing more for it.
                s->buffer->Stop();
                s->writePos = -1;
                mixer::Unlink(d, *s);
            }
        }
        s = next;
    }
}

}  // namespace snd
