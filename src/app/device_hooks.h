// Where the window and the frame cycle meet the display device, the sound
// driver and the event log. These are stand-ins until those subsystems
// exist: the display device fills GfxDeviceCreate, GfxDeviceRelease,
// GfxFrameBegin and GfxFrameEnd; the sound driver SoundPauseAll; the event
// log EventLogFrame.
#pragma once

#include <cstdint>

#include "platform/video.h"

namespace app {

// Creates the display device for the main window. `linearFilter` is
// GfxInit's flag. True when the device is ready. `placeWindow` false leaves
// the window where and how it is (the display test's screen-covering
// window keeps covering the screen under a windowed device).
bool GfxDeviceCreate(platform::Window& window, bool fullScreen, uint32_t colorDepth, bool linearFilter,
                     bool placeWindow = true);
// Releases the display device; safe when there is none.
void GfxDeviceRelease();
// Whether the main window must be able to carry an OpenGL context.
bool GfxWindowWantsOpenGL();
// Around the script's render call in every frame.
void GfxFrameBegin();
void GfxFrameEnd();
// CfgFullScrSet's display side: switches the device between full screen
// and window, or its colour depth; does nothing without a device.
void GfxModeSwitch(bool fullScreen, uint32_t depth);

// Pauses (true) or resumes (false) every sound when the window loses or
// gains activation.
void SoundPauseAll(bool pause);
// Every frame's clock step, for sound outputs that follow virtual time.
void SoundTimeAdvance(uint32_t ms);

// Hands the engine clock to the event log once per frame.
void EventLogFrame(int32_t gameTime);

}  // namespace app
