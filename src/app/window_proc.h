// The main window's procedure: the engine's rules for every window message,
// whichever backend produced it (key bits, mouse capture and position,
// cursor confinement, activation, close requests).
#pragma once

#include <functional>

#include "app/app_host.h"
#include "app/cycle_handlers.h"
#include "platform/video.h"
#include "platform/window_message.h"

namespace app {

struct WindowContext {
    AppHost* host = nullptr;
    // The window is looked up each time: a handler may destroy it.
    std::function<platform::Window*()> window;
    platform::TickSource* clock = nullptr;
    CycleHandlers* handlers = nullptr;  // null: events go nowhere
};

void WindowProc(const WindowContext& ctx, const platform::WindowMessage& msg);

// Reads the pointer into the host's mouse position (client coordinates) and
// clears the mouse button bits.
void MouseReread(AppHost* host, platform::Window* wnd);

}  // namespace app
