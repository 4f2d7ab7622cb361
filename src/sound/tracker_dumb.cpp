// XM and IT modules through DUMB.
#include <dumb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "sound/tracker_check.h"
#include "sound/tracker_module.h"
#include "sound/tracker_resample_guard.h"

namespace snd {

namespace {

// A song that loops keeps playing for ever.
int LoopGoesOn(void*) { return 0; }

// An XM song that sets speed 0 ends there unless looping was asked for.
int SpeedZeroEnds(void* data) { return static_cast<TrackerModule*>(data)->loop_ == 0 ? 1 : 0; }

void RendererEnd(TrackerModule& m) {
    if (m.renderer) duh_end_sigrenderer(m.renderer);
    m.renderer = nullptr;
    m.itRenderer = nullptr;
    m.rendererEnded = false;
}

bool Load(TrackerModule& m, const gl::CGLFileStorage2Entry& entry, bool it) {
    RendererEnd(m);
    if (m.duh) unload_duh(m.duh);
    m.duh = nullptr;
    if (entry.size > 0x7FFFFFFF) return false;
    if (!TrackerDumbSafe(entry.data, entry.size, it)) return false;
    // Said once, at the first module loaded.
    static const bool guarded = [] {
        const bool on = TrackerResampleGuardActive();
        if (!on) std::fprintf(stderr, "brackenfold: tracker modules play without the resampler step guard\n");
        return on;
    }();
    (void)guarded;
    DUMBFILE* f = dumbfile_open_memory(reinterpret_cast<const char*>(entry.data), static_cast<long>(entry.size));
    if (!f) return false;
    // The quick readers skip DUMB's run through the whole song at load (it
    // builds seek checkpoints and the length, neither of which the engine
    // needs): a damaged module can make that run take minutes and
    // gigabytes. Starting at a position plays up to it instead.
    m.duh = it ? dumb_read_it_quick(f) : dumb_read_xm_quick(f);
    dumbfile_close(f);
    return m.duh != nullptr;
}

bool LoadXm(TrackerModule& m, const gl::CGLFileStorage2Entry& entry) { return Load(m, entry, false); }
bool LoadIt(TrackerModule& m, const gl::CGLFileStorage2Entry& entry) { return Load(m, entry, true); }

void Unload(TrackerModule& m) {
    RendererEnd(m);
    if (m.duh) unload_duh(m.duh);
    m.duh = nullptr;
}

void Release(TrackerModule& m) {
    if (m.samples) destroy_sample_buffer(m.samples);
    m.samples = nullptr;
}

bool Start(TrackerModule& m, int32_t position) {
    if (!m.duh) return false;
    // A renderer that played to its end starts afresh; a running one goes
    // on where it is.
    if (m.renderer && m.rendererEnded) RendererEnd(m);
    if (!m.renderer) {
        m.renderer = duh_start_sigrenderer(m.duh, 0, 2, std::max<int32_t>(position, 0));
        if (!m.renderer) return false;
        m.itRenderer = duh_get_it_sigrenderer(m.renderer);
        if (m.itRenderer) {
            dumb_it_set_loop_callback(m.itRenderer, LoopGoesOn, &m);
            dumb_it_set_xm_speed_zero_callback(m.itRenderer, SpeedZeroEnds, &m);
        }
    }
    if (!m.samples) m.samples = allocate_sample_buffer(2, kTrackerBlockFrames);
    if (!m.samples) return false;
    m.readPos = 0;
    m.avail = 0;
    return true;
}

void Stop(TrackerModule& m) { RendererEnd(m); }

bool Render(uint8_t* dst, uint32_t* bytes, void* context) {
    TrackerModule& m = *static_cast<TrackerModule*>(context);
    const uint32_t room = *bytes / 4;
    uint32_t done = 0;
    int16_t* out = reinterpret_cast<int16_t*>(dst);
    while (done < room) {
        if (m.readPos < m.avail) {
            uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(m.avail - m.readPos), room - done);
            const int* s = m.samples[0] + 2 * m.readPos;
            for (uint32_t i = 0; i < 2 * n; ++i) {
                int v = (s[i] + 128) >> 8;
                int16_t x = static_cast<int16_t>(std::clamp(v, -32768, 32767));
                std::memcpy(out + 2 * done + i, &x, 2);
            }
            done += n;
            m.readPos += static_cast<int32_t>(n);
            continue;
        }
        if (!m.renderer || m.rendererEnded) {
            *bytes = done * 4;
            return false;
        }
        float speed = m.speed_;
        if (!(speed > 0.0f)) {
            // A held song: silence until a usable speed is set.
            std::memset(out + 2 * done, 0, static_cast<size_t>(room - done) * 4);
            *bytes = room * 4;
            return true;
        }
        speed = std::min(speed, kTrackerSpeedMax);
        std::memset(m.samples[0], 0, sizeof(int) * 2 * kTrackerBlockFrames);
        // The renderer turns the volume into fixed point: a volume that is
        // not a number is silence, and any volume stays within that range.
        float volume = m.volume_;
        volume = volume != volume ? 0.0f : std::clamp(volume, -kTrackerVolumeMax, kTrackerVolumeMax);
        long got = duh_sigrenderer_generate_samples(m.renderer, volume, 65536.0f * speed / 44100.0f,
                                                    kTrackerBlockFrames, m.samples);
        if (got <= 0) {
            m.rendererEnded = true;
            *bytes = done * 4;
            return false;
        }
        m.readPos = 0;
        m.avail = static_cast<int32_t>(got);
    }
    *bytes = done * 4;
    return true;
}

}  // namespace

const TrackerBackendOps kDumbXmBackend = {"%s.xm", LoadXm, Unload, Release, Start, Stop, Render};
const TrackerBackendOps kDumbItBackend = {"%s.it", LoadIt, Unload, Release, Start, Stop, Render};

}  // namespace snd
