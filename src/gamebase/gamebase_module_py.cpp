// The GameBase module: its function table is assembled from the parts of
// the game framework.
#include "gamebase/gamebase_parts.h"
#include "script/engine_modules.h"

namespace script {

namespace {

// The module's docstring: what it holds, and every event slot with its
// handler's arguments and the moment it fires.
bool AddGameBaseDoc(PyObject* module) {
    // PyModule_SetDocString returns 0 on success and -1 with a Python exception set on failure.
    // The comparison turns that into the bool that every populate step of a part returns, so a
    // failure here is reported the same way as a failure in the other parts.
    return PyModule_SetDocString(module,
        "The game framework: free objects and their lists, tile worlds, particles, ambient sounds, "
        "containers, timers and geometry helpers, run in C++.\n"
        "\n"
        "Events of free objects (ObjBaseType.EvSet(slot, handler, datum); a handler returning True is "
        "removed):\n"
        "\n"
        "| Slot | Handler | When it fires |\n"
        "|---|---|---|\n"
        "| `OEvOnAnimEnd` | (obj) | in ListCycle, when the animation wraps past its last frame (first, backwards) |\n"
        "| `OEvOnKill` | (obj) | when ListFlushKilled removes the killed object with notify set |\n"
        "| `OEvOnOutLeft`, `OEvOnOutTop`, `OEvOnOutRight`, `OEvOnOutBottom` | (obj) | in ListCycle, on every frame the object moves outward past the bound held in the datum (pixels) |\n"
        "| `OEvOnTimeEnd`, `OEvOnTimeEnd2` | (obj) | once, when the countdown in the datum (ListCycle time units; dt, or dt2 for StateSCycle objects) runs out |\n"
        "| `OEvOnRender` | (obj, x, y) | in ListRenderPlain, after the object's frame is drawn at (x, y) |\n"
        "\n"
        "Events of world objects (WorldBaseType.EvSet):\n"
        "\n"
        "| Slot | Handler | When it fires |\n"
        "|---|---|---|\n"
        "| `WEvOnAnimEnd` | (obj) | in the world's ListCycle, when the animation wraps |\n"
        "| `WEvOnKill` | (obj) | when ListFlushKilled(notify) removes the killed object with notify set |\n"
        "| `WEvOnCell` | (obj) | when a glide ends and the object rests on its cell, after that cell's WEvObjHere calls |\n"
        "| `WEvOnCell05` | (obj) | half-way through a glide |\n"
        "| `WEvObjHere` | (me, other) | on the other objects of a cell when other arrives in it (ObjAdd unless silent, a glide's end, a jump), before other's WEvOnCell |\n"
        "| `WEvOnCycle` | (obj, dt) | every ListCycle, first thing for the object |\n"
        "| `WEvOnTimeEnd` | (obj) | once, when the countdown in the datum (time units) runs out |\n"
        "| `WEvOnDistHOutRaw` | (obj) | while gliding, once the distance in the datum (cells) is used up |\n"
        "| `WEvOnFall` | (obj) | in ListFallSlideCycle/ObjFallSlide, when the cell below (ulDirBottom) is open |\n"
        "| `WEvOnSlide` | (obj, side1, side2) | there too, when the object may roll off a round object below |") == 0;
}

}  // namespace

// The function-local static is built on the first call, and C++ guarantees a single construction
// even when several threads make that first call at once. Every later call returns the same module
// object.
EngineModule& GameBaseModule() {
    // Each entry pairs a part's null-terminated function table with the step that adds its types
    // and constants. The Parts2D and docstring entries pass no table and contribute only their
    // populate step. A new part needs an entry here and its declarations in gamebase_parts.h.
    static EngineModule m("GameBase", {
        {kGameBaseContainerMethods, AddGameBaseContainerTypes},
        {kGameBaseGeometryMethods, AddGameBaseGeometryConstants},
        {kGameBaseObjectMethods, AddGameBaseObjectTypes},
        {kGameBaseWorldMethods, AddGameBaseWorldTypes},
        {kGameBaseAmbMethods, AddGameBaseAmbTypes},
        {nullptr, AddGameBaseParts2DType},
        {nullptr, AddGameBaseDoc},
    });
    // The static lives until the program exits, so the returned reference stays valid after this
    // call returns.
    return m;
}

}  // namespace script
