#include "app/host_devices.h"

#include "app/app_host.h"
#include "app/device_hooks.h"
#include "app/main_window.h"
#include "platform/joystick_device.h"
#include "platform/video.h"

namespace app {

void HostJoystickOpen() {
    AppHost& h = Host();
    if (h.settings.joystickOn) {
        input::JoystickOpen(&h.joystick, platform::Video().Joystick(), h.settings.joystickId);
    } else {
        if (h.joystick.present) platform::Video().Joystick().Close();
        h.joystick = input::JoystickState{};
    }
    h.joystick.keyBits = 0;
}

void HostWindowShutdown() {
    GfxDeviceRelease();
    MainWindowDestroy();
}

}  // namespace app
