// Tracker music: XM and IT modules rendered by DUMB, and ".skm" modules by
// the optional player library, played through a stereo device stream so
// they share the refill thread and the music level with the Ogg streams.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "sound/snd_device.h"
#include "storage/storage.h"

struct DUH;
struct DUH_SIGRENDERER;
struct DUMB_IT_SIGRENDERER;

namespace snd {

class SkaleBinding;

enum TrackerBackend : int { kBackendNone = -1, kBackendXm = 0, kBackendIt = 1, kBackendSkm = 2 };

// Rendering speeds are kept within this range; zero, negative and
// non-numeric speeds hold the song (silence) until a usable speed is set.
constexpr float kTrackerSpeedMax = 16.0f;
constexpr int kTrackerBlockFrames = 2048;

// DUMB's process-wide settings: linear resampling, at most 64 voices.
void TrackerSettingsFix();

class TrackerModule;

// A back-end: a file-name format and its six operations.
struct TrackerBackendOps {
    const char* format;
    bool (*load)(TrackerModule& m, const gl::CGLFileStorage2Entry& entry);
    void (*unload)(TrackerModule& m);
    void (*release)(TrackerModule& m);
    bool (*start)(TrackerModule& m, int32_t position);
    void (*stop)(TrackerModule& m);
    SndProducer render;
};
extern const TrackerBackendOps kDumbXmBackend;
extern const TrackerBackendOps kDumbItBackend;
extern const TrackerBackendOps kSkaleBackend;
// In the order they are tried.
extern const TrackerBackendOps* const kTrackerBackends[3];

class TrackerModule {
public:
    TrackerModule() = default;
    ~TrackerModule();
    TrackerModule(const TrackerModule&) = delete;
    TrackerModule& operator=(const TrackerModule&) = delete;

    // Loads `path` + ".xm", else ".it", else ".skm" from the storages: the
    // first entry found decides, even when it does not load. With sound
    // off: true, nothing loaded.
    bool Open(const std::string& path);
    // Plays from `position` (65536ths of a second); a started song goes on
    // where it was. False when the back-end or the stream cannot start.
    bool Start(bool loop, float volume, int32_t position);
    void Stop();
    void Close();
    // Seconds from the start of the song; -1/65536 without a renderer.
    double PosGet() const;
    void SpeedSet(float speed) { speed_ = speed; }
    void VolSet(float volume);
    void Pause();
    void UnPause();

    int Backend() const { return backend_; }
    bool Loaded() const { return loaded_; }
    bool Streaming() const { return streaming_; }
    SndStream& Device() { return stream_; }

    // ---- back-end state (used by the back-ends)
    // DUMB: the module, the renderer, its IT renderer and the interleaved
    // stereo block.
    DUH* duh = nullptr;
    DUH_SIGRENDERER* renderer = nullptr;
    DUMB_IT_SIGRENDERER* itRenderer = nullptr;
    int** samples = nullptr;
    bool rendererEnded = false;
    // Skale: the song, its float block, the start position and the end flag.
    uintptr_t song = 0;
    std::unique_ptr<float[]> floats;
    int32_t startPos = 0;
    std::atomic<bool> songEnded{false};
    SkaleBinding* skale = nullptr;
    // The block being converted: position and fill (frames for DUMB,
    // floats for Skale).
    int32_t readPos = 0;
    int32_t avail = 0;
    std::atomic<float> speed_{1.0f};
    std::atomic<uint8_t> loop_{1};
    std::atomic<float> volume_{1.0f};

private:
    void StreamRelease();

    int backend_ = kBackendNone;
    SndStream stream_;
    bool streaming_ = false;
    bool loaded_ = false;
};

}  // namespace snd
