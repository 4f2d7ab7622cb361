// Keeps DUMB's resamplers to steps their 16.16 fixed point can hold (see
// tracker_resample_guard.cpp).
#pragma once

namespace snd {

// The step DUMB's resampler is given for `delta` (source frames per output
// frame): unchanged between 1/65536 and 32767, clamped outside, NaN taken
// as the smallest step.
float TrackerResampleStep(float delta);

// Whether DUMB's resampler entry points resolve to the guarded ones in
// this process. The tracker loader refers to it, which also keeps the
// guard linked into every program that plays tracker modules.
bool TrackerResampleGuardActive();

}  // namespace snd
