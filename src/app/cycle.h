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

// True once the process was asked to end from outside: a termination
// signal, or a storage cut short on disk while mapped. Every cycle ends,
// CycleRun raises SystemExit and no further pass starts.
bool EndRequested();
// The exit status for that end (128 + the signal's number, or 2 for a
// lost storage), after a one-line reason on stderr; 0 when not asked.
int EndRequestStatus();

// Frames run so far in this process, and the limit after which every cycle
// ends (0: none). The limit starts as BRACKENFOLD_FRAMES.
uint64_t FramesRun();
void SetFrameLimit(uint64_t frames);

}  // namespace app
