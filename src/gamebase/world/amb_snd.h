// Ambient sound lists without the interpreter: groups of random timers,
// and the choice, when a timer falls due, of the nearest member object of
// a world that may sound. The engine only schedules and chooses; the
// group's script handler does the playing.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "gamebase/world/world_core.h"
#include "script/rand.h"

namespace gb {

// The game framework's engine-wide random generator; its state is 0 when
// the engine starts.
script::Rand& EngineRand();

// A group: its timers, delays and reach. `self` is the script object that
// stands for it: world objects name their group through AmbSnd.
struct AmbGroup {
    ListNode link;  // place in its list (newest first)
    ScriptRef self = nullptr;
    ScriptRef handler = nullptr, data = nullptr;  // owned
    uint32_t minDelay = 0, maxDelay = 0;
    float radius = 0;
    std::vector<uint32_t> timers;  // engine times at which each falls due
};

inline AmbGroup* AmbGroupOf(ListNode* n) { return reinterpret_cast<AmbGroup*>(n); }

// now + min + (max - min) * r / 32768, in 64 bits so that long delays stay
// spread over their whole range.
inline uint32_t AmbDelay(uint32_t now, uint32_t minDelay, uint32_t span, uint32_t r) {
    return now + minDelay + static_cast<uint32_t>((uint64_t(span) * r) >> 15);
}

// Sets up a new group's timers: each falls due at now + min * r / 32768.
void AmbGroupTimersStart(AmbGroup& g, uint32_t count, uint32_t now, script::Rand& rng);

struct AmbList {
    NodeList groups;
    std::vector<WorldObj*> cand;  // this cycle's candidates, nearest first
};

// Chebyshev distance of an object from the listener, in cells.
inline float AmbDistance(const WorldObj& o, float lx, float ly) {
    const float dx = std::fabs(static_cast<float>(o.cellX) + o.shX - lx);
    const float dy = std::fabs(static_cast<float>(o.cellY) + o.shY - ly);
    return dx > dy ? dx : dy;
}

// Gathers the objects of w that have a group, may sound (their ambient
// time is before now) and lie closer than `radius`, sorted by distance;
// distances whose difference rounds to 0 count as equal and keep list
// order. The sink holds each candidate until Release.
template <class Sink>
void AmbCandidatesBuild(AmbList& l, World& w, float lx, float ly, float radius, uint32_t now, Sink& sink) {
    l.cand.clear();
    for (ListNode* n = w.objs.first; n; n = n->next) {
        WorldObj& o = *WObjOf(n);
        if (!o.ambSnd || !TimeAfter(now, o.ambTime)) continue;
        o.ambDist = AmbDistance(o, lx, ly);
        if (!(o.ambDist < radius)) continue;
        // Insertion keeps the order stable under the rounded comparison.
        size_t at = l.cand.size();
        while (at > 0 && std::nearbyint(o.ambDist - l.cand[at - 1]->ambDist) < 0) --at;
        l.cand.insert(l.cand.begin() + static_cast<std::ptrdiff_t>(at), &o);
        sink.Hold(o);
    }
}

// One pass over the timers of every group at engine time now, listener at
// (lx, ly) in cells. The sink:
//   Hold(o) / Release(o): keeps a candidate alive for the pass;
//   HoldGroup(g) / DropGroup(g): around a group's turn;
//   Play(o, g): calls g's handler for o.
// Handlers may change the list and the world meanwhile: groups are walked
// with a cursor, and a candidate that has left the world no longer plays.
template <class Sink>
void AmbCycle(AmbList& l, World& w, float lx, float ly, uint32_t now, script::Rand& rng, Sink& sink) {
    bool built = false;
    std::vector<WorldObj*> cand;  // this pass's own array: a handler may run another pass
    ListWalk walk(l.groups);
    while (ListNode* n = walk.Next()) {
        AmbGroup& g = *AmbGroupOf(n);
        sink.HoldGroup(g);
        for (size_t i = 0; i < g.timers.size(); ++i) {
            if (!TimeAfter(now, g.timers[i])) continue;
            g.timers[i] = AmbDelay(now, g.minDelay, g.maxDelay - g.minDelay, rng.Draw());
            if (!built) {
                AmbCandidatesBuild(l, w, lx, ly, g.radius, now, sink);
                cand.swap(l.cand);
                built = true;
            }
            for (WorldObj* o : cand) {
                if (o->ambSnd != g.self || o->world != &w || !TimeAfter(now, o->ambTime)) continue;
                o->ambTime = now + g.minDelay;
                sink.Play(*o, g);
                break;
            }
        }
        sink.DropGroup(g);
    }
    for (WorldObj* o : cand) sink.Release(*o);
    cand.clear();
    if (l.cand.capacity() < cand.capacity()) l.cand.swap(cand);  // keep the larger array for next time
}

}  // namespace gb
