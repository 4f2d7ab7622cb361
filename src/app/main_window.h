// The game's main window: its placement, creation and destruction, and the
// message pump that feeds the window procedure.
#pragma once

#include <string>

#include "app/cycle_handlers.h"
#include "app/settings.h"
#include "platform/video.h"
#include "platform/window_message.h"

namespace app {

// The window class of a game that does not name itself (game_identity.h).
constexpr const char* kWindowClassName = "BrackenfoldWindowClass";
constexpr int32_t kClientWidth = 800;
constexpr int32_t kClientHeight = 600;

struct ClientPlacement {
    bool fullScreen = false;
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// Windowed play needs a desktop of at least 800 x 600 with 16, 24 or 32
// bits per pixel; otherwise (or when the desktop cannot be read) the
// setting switches to full screen. `desktop` is null when unreadable.
// Windowed: 800 x 600 centred; full screen: the whole desktop.
ClientPlacement ChoosePlacement(Settings* settings, const platform::DisplayMode* desktop);

// The caption: the string "StrMainWndTitle" (Latin-1), empty when missing.
std::string MainWindowCaption();

// Creates the main window as GfxInit needs it (placement, caption, flags,
// mouse state, single-instance name). False when the window cannot be made.
bool MainWindowCreate();
// Hides and destroys the main window; safe when there is none.
void MainWindowDestroy();
platform::Window* MainWindow();

// The message pump. A message stays queued until it is removed.
bool PeekMessage(platform::WindowMessage* msg);
void RemoveMessage();
// Waits until a message is queued (returns at once in the headless backend).
void WaitForMessage();
// Hands a message to the window procedure; dropped when no window exists.
void DispatchMessage(const platform::WindowMessage& msg, CycleHandlers* handlers);

}  // namespace app
