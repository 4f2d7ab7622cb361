// Stand-ins for the display device, the sound driver and the event log, so
// the window and the frame cycle run before those subsystems exist. Each
// subsystem replaces its functions here with calls into its own code.
#include "app/device_hooks.h"

namespace app {

bool GfxDeviceCreate(platform::Window&, bool, uint32_t, bool) { return true; }
void GfxDeviceRelease() {}
bool GfxWindowWantsOpenGL() { return false; }
void GfxFrameBegin() {}
void GfxFrameEnd() {}

void SoundPauseAll(bool) {}

void EventLogFrame(int32_t) {}

}  // namespace app
