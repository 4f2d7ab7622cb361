// Stand-ins for the display device, the sound driver and the event log, so
// the window and the frame cycle run before those subsystems exist. Each
// subsystem replaces its functions here with calls into its own code.
#include "app/device_hooks.h"

namespace app {

// The display device's hooks live in gfx/display_host.cpp.

// The sound device's hook lives in sound/snd_hooks.cpp.

// The event log's hook lives in services/evlog.cpp.

}  // namespace app
