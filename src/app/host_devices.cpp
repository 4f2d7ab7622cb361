/*
 * Starts and stops the input devices and the display side of one host pass. HostJoystickOpen
 * either opens the joystick named in the settings or closes an open one and resets its state.
 * HostPadsOpen adds the mappings from the storages before clearing and polling the pads.
 * HostWindowShutdown releases the display device before it destroys the window.
 */
#include "app/host_devices.h"

#include "app/app_host.h"
#include "app/cycle.h"
#include "app/main_window.h"
#include "gfx/display_host.h"
#include "input/gamepad.h"
#include "platform/joystick_device.h"
#include "platform/pad_device.h"
#include "script/app_parts.h"
#include "storage/storage_set.h"
#include "platform/video.h"

namespace app {

void HostJoystickOpen() {
    AppHost& h = Host();
    if (h.settings.joystickOn) {
        input::JoystickOpen(&h.joystick, platform::Video().Joystick(), h.settings.joystickId);
    } else {
        // Only a joystick marked present is closed; the state is then reset, so it reads as
        // absent.
        if (h.joystick.present) platform::Video().Joystick().Close();
        h.joystick = input::JoystickState{};
    }
    // The key bits start cleared in both cases, so no button held during a previous pass carries
    // over.
    h.joystick.keyBits = 0;
}

void HostPadsOpen() {
    platform::PadDevice& dev = platform::Pads();
    gl::CGLFileStorage2Entry entry;
    if (gl::TheStorageSet().EntryOpen(entry, "gamecontrollerdb.txt", false)) dev.MappingsAdd(entry.Bytes());
    input::ThePads().Clear();
    input::ThePads().Poll(dev, nullptr);
}

void HostPadsClose() {
    script::PadHandlerRelease();
    input::ThePads().Clear();
}

bool GfxDeviceCreate(platform::Window& window, bool fullScreen, uint32_t colorDepth, bool linearFilter,
                     bool placeWindow) {
    const bool ok = gfx::GfxDeviceCreate(window, fullScreen, colorDepth, linearFilter, placeWindow);
    if (const uint64_t frames = gfx::GfxFrameLimitWanted()) SetFrameLimit(frames);
    return ok;
}

void HostWindowShutdown() {
    gfx::GfxDeviceRelease();
    MainWindowDestroy();
}

}  // namespace app
