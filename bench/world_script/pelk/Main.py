"""The tile world's frame as a game script: a 64 x 64 world with 2 000
objects, every second one gliding (slowly, so that it glides through the
whole run), and per frame one ListCycle and one ListFallSlideCycle. Each
variant runs 30 frames of warm-up and 300 timed frames; only the two world
calls are timed, frame by frame; the mean and the median frame are
printed (the median is the steadier figure on a busy machine). Variants: no handlers; one WEvOnCycle handler per object
(called every frame); fall and slide handlers on every object (the check
then looks at the neighbourhood of each resting object).

Prints one line per variant with the microseconds per frame, then the cost
per handler call (from the medians). Run: BRACKENFOLD_DATA=build/bench/world_script
BRACKENFOLD_VIDEO=headless BRACKENFOLD_AUDIO=null build/brackenfold"""
import time

import App
import GameBase

SIZE, N, WARM, FRAMES = 64, 2000, 30, 300


def on_cycle(o, dt):
    pass


def on_fall(o):
    pass


def on_slide(o, a, b):
    pass


def make_world(variant):
    w = GameBase.WorldListType(SIZE, SIZE, 16.0, 16.0, 0.0, 0.0, 100, 1, 1, 2, 0x80, 0, 0, 0, 0.0, 0.0)
    for i in range(N):
        o = GameBase.WorldBaseType()
        o.ulCMask = 1 | (2 if i % 3 == 0 else 0)
        o.fASpeed = 0.05
        if variant == "handler":
            o.EvSet(GameBase.WEvOnCycle, on_cycle)
        elif variant == "fallslide":
            o.EvSet(GameBase.WEvOnFall, on_fall)
            o.EvSet(GameBase.WEvOnSlide, on_slide)
        w.ObjAdd(o, (i * 7) % SIZE, (i * 13 // SIZE) % SIZE)
    w.ListSpatalPump()
    for k, o in enumerate(w):
        if k % 2 == 0:
            w.ObjMoveDir(o, 0.001, GameBase.DirRight if o.ulCellX < SIZE - 1 else GameBase.DirLeft)
    return w


results = {}
order = ["none", "handler", "fallslide"]
state = {"variant": 0, "frame": 0, "times": [], "world": None}


def update(step):
    name = order[state["variant"]]
    if state["world"] is None:
        state["world"] = make_world(name)
        state["frame"] = 0
        state["times"] = []
    w = state["world"]
    t0 = time.perf_counter()
    w.ListCycle(1.0, 1.0)
    w.ListFallSlideCycle()
    t1 = time.perf_counter()
    if state["frame"] >= WARM:
        state["times"].append(t1 - t0)
    state["frame"] += 1
    if state["frame"] == WARM + FRAMES:
        times = sorted(state["times"])
        mean = sum(times) * 1e6 / FRAMES
        median = times[FRAMES // 2] * 1e6
        results[name] = median
        moving = sum(1 for o in w if o.MoveIsDo())
        print("brackenfold-world variant=%s size=%d objects=%d gliding=%d us_per_frame=%.1f median_us=%.1f"
              % (name, SIZE, N, moving, mean, median))
        state["world"].FlushAll()
        state["world"] = None
        state["variant"] += 1
        if state["variant"] == len(order):
            print("brackenfold-world ns_per_handler_call=%.0f" % ((results["handler"] - results["none"]) * 1e3 / N))
            App.CycleStop()


App.CycleRun(update, lambda: None)
