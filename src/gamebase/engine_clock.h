// The engine clock as the game framework sees it: the application installs
// its clock reader at start-up; until then (and in tests that run the
// framework alone) the clock reads 0.
#pragma once

#include <cstdint>

namespace gb {

using ClockReader = uint32_t (*)();

// Returns the reader it replaces.
ClockReader EngineClockInstall(ClockReader reader);
// The engine time in milliseconds of active play.
uint32_t EngineClockNow();

}  // namespace gb
