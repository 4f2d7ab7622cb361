// Ambient sound groups: timer set-up and the engine-wide generator.
#include "gamebase/world/amb_snd.h"

namespace gb {

script::Rand& EngineRand() {
    static script::Rand rng(0);
    return rng;
}

void AmbGroupTimersStart(AmbGroup& g, uint32_t count, uint32_t now, script::Rand& rng) {
    g.timers.resize(count);
    for (uint32_t& t : g.timers) t = AmbDelay(now, 0, g.minDelay, rng.Draw());
}

}  // namespace gb
