// The installed engine clock reader.
#include "gamebase/engine_clock.h"

namespace gb {

namespace {

uint32_t NoClock() { return 0; }

constinit ClockReader g_reader = NoClock;

}  // namespace

ClockReader EngineClockInstall(ClockReader reader) {
    const ClockReader old = g_reader;
    g_reader = reader ? reader : NoClock;
    return old;
}

uint32_t EngineClockNow() { return g_reader(); }

}  // namespace gb
