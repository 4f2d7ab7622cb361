// The frame cycle: the loop that pumps window messages, measures each
// frame's step on the frame clock, advances the engine clock and runs one
// frame of the script.
#pragma once

#include <cstdint>

#include "app/cycle_handlers.h"

namespace app {

// Runs frames until the cycle stops (flags bit 0 cleared by CycleStop,
// CycleReStart, a close request or the frame limit).
void RunFrameLoop(CycleHandlers& handlers);

// One frame with the measured step: the engine clock advances only while
// the window is active; nothing runs while it is minimized; an inactive
// window waits for a message before the next frame.
void FrameStep(uint32_t step, CycleHandlers& handlers);

// Frames run so far in this process, and the limit after which every cycle
// ends (0: none). The limit starts as BRACKENFOLD_FRAMES.
uint64_t FramesRun();
void SetFrameLimit(uint64_t frames);

}  // namespace app
