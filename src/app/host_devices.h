// The host's start and end of the input devices and the main window, called
// from HostInit and HostShutdown.
#pragma once

#include <cstdint>

namespace platform {
class Window;
}

namespace app {

// Creates the display device for the main window (see gfx::GfxDeviceCreate)
// and ends the cycle after the number of frames the device asks for, if any.
bool GfxDeviceCreate(platform::Window& window, bool fullScreen, uint32_t colorDepth, bool linearFilter,
                     bool placeWindow = true);

// Opens the joystick named by the settings when they enable it; otherwise
// the joystick reads as absent.
void HostJoystickOpen();

// Reads the pads connected now (without events) after adding the
// game's "gamecontrollerdb.txt" mappings when its storages hold one.
void HostPadsOpen();
// Forgets the pads and the script's pad handler.
void HostPadsClose();

// Releases the display device, then destroys the main window.
void HostWindowShutdown();

}  // namespace app
