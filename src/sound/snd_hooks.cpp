// The sound device's side of the window's activation: pausing goes to the
// driver's pause-all operation, which the mixer driver leaves empty, so
// sounds go on while the window is inactive.
#include "app/device_hooks.h"
#include "sound/snd_device.h"

namespace app {

void SoundPauseAll(bool pause) { snd::SndPauseAll(pause); }

void SoundTimeAdvance(uint32_t ms) { snd::SndTimeAdvance(ms); }

}  // namespace app
