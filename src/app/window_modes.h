// The main window's modes beyond the described ones: Alt+Enter switches
// between window and full screen while the game runs, and the window's
// place and size are remembered between runs.
#pragma once

#include "app/main_window.h"
#include "platform/video.h"

namespace app {

// The settings value that keeps the window's place: four 32-bit numbers
// (x, y, width, height of the client area), little-endian.
constexpr const char* kWindowPlaceValue = "BrackenfoldWindow";

// Alt+Enter: full screen on or off, the setting saved at once.
void FullScreenToggle();

// A windowed placement takes the place and size the window had when it was
// last closed, when that still lies on the desktop; false leaves `place`.
bool WindowPlaceRecall(ClientPlacement* place, const platform::DisplayMode& desktop);
// Keeps a windowed window's place for the next run when the player moved
// or resized it since it was made at `created`; the default place (the
// frame's size, centred) is stored as no place at all.
void WindowPlaceKeep(const platform::WindowInfo& info, const ClientPlacement& created,
                     const platform::DisplayMode& desktop);

}  // namespace app
