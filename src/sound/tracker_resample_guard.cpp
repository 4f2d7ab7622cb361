// DUMB's resamplers turn the step per output frame into 16.16 fixed point
// with a plain int conversion. A voice played fast enough (a damaged IT
// sample's C5 speed of gigahertz, a very high note at the engine's top
// speed, an Amiga slide run away) makes that step overflow, and the
// resampler then never reaches the end of its loop: the audio thread hangs.
// A step that rounds to 0 would divide by zero. The engine therefore
// provides DUMB's four exported resampler entry points itself: DUMB's IT
// renderer calls them through its procedure linkage table, so these
// definitions take precedence, clamp the step to what the fixed point can
// hold and call DUMB's own code with it. Steps inside the range are passed
// unchanged, so every playable module sounds exactly as before.
#include "sound/tracker_resample_guard.h"

#include <dlfcn.h>
#include <dumb.h>

namespace snd {

namespace {

// 16.16 fixed point: at least one unit, less than 2^31 units.
constexpr float kStepMin = 1.0f / 65536.0f;
constexpr float kStepMax = 32767.0f;

}  // namespace

float TrackerResampleStep(float delta) {
    if (!(delta >= kStepMin)) return kStepMin;  // also NaN
    return delta > kStepMax ? kStepMax : delta;
}

}  // namespace snd

namespace {

template <typename Fn>
Fn Next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

using Mono1 = long (*)(int, DUMB_RESAMPLER*, sample_t*, long, float, float);
using Stereo = long (*)(int, DUMB_RESAMPLER*, sample_t*, long, float, float, float);

}  // namespace

extern "C" {

long dumb_resample_n_1_1(int n, DUMB_RESAMPLER* r, sample_t* dst, long size, float volume, float delta) {
    static const Mono1 next = Next<Mono1>("dumb_resample_n_1_1");
    return next(n, r, dst, size, volume, snd::TrackerResampleStep(delta));
}

long dumb_resample_n_1_2(int n, DUMB_RESAMPLER* r, sample_t* dst, long size, float left, float right,
                         float delta) {
    static const Stereo next = Next<Stereo>("dumb_resample_n_1_2");
    return next(n, r, dst, size, left, right, snd::TrackerResampleStep(delta));
}

long dumb_resample_n_2_1(int n, DUMB_RESAMPLER* r, sample_t* dst, long size, float left, float right,
                         float delta) {
    static const Stereo next = Next<Stereo>("dumb_resample_n_2_1");
    return next(n, r, dst, size, left, right, snd::TrackerResampleStep(delta));
}

long dumb_resample_n_2_2(int n, DUMB_RESAMPLER* r, sample_t* dst, long size, float left, float right,
                         float delta) {
    static const Stereo next = Next<Stereo>("dumb_resample_n_2_2");
    return next(n, r, dst, size, left, right, snd::TrackerResampleStep(delta));
}

}  // extern "C"

namespace snd {

bool TrackerResampleGuardActive() {
    // The definitions above are the ones the process uses when the dynamic
    // linker finds them before DUMB's.
    return dlsym(RTLD_DEFAULT, "dumb_resample_n_1_2") == reinterpret_cast<void*>(&dumb_resample_n_1_2);
}

}  // namespace snd
