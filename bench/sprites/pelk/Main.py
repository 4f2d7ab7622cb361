"""The peers' sprite scene as a game script: N sprites from 16 pages of
32 x 32, moved in a Python loop and each drawn with PageType.RectOut on a
cleared 800 x 600 frame; 300 frames timed after 30 of warm-up, then the
frames per second are printed. BF_SPRITES_N sets N (default 2000).

With BF_SPRITES_CALLS=C it times C calls of RectOut with four floats
instead, C a frame, and prints nanoseconds per call (the empty loop's
time taken off; the best of seven frames after two of warm-up).

With BF_SPRITES_LIST=1 the same sprites are free objects (GameBase.ObjBaseType)
in a GameBase.ObjListType: one ListCycle call moves them all (wrapping at the
screen edges through bound handlers, which run only when a sprite crosses)
and one ListRenderPlain call draws them, with no per-sprite script code.

With BF_SPRITES_PARTS=move or spin the sprites are particles of one
GameBase.Parts2D (looped one-frame sequences, alpha blended), moved (and
with spin turned about their centres) by one Cycle call and drawn by one
Render call; BF_SPRITES_PARTS_LOOP=1 does the same work in a Python loop
with RectOut (and TransRotBased/TransPop for spin). Both start from the
same positions and slow speeds, so every sprite stays on the screen.

Run by bench/peers_compare.sh with the headless backend and
BRACKENFOLD_RENDER=soft or gl."""
import os
import random
import time

import App
import DDraw

W, H, WARM, FRAMES = 800, 600, 30, 300
n = int(os.environ.get("BF_SPRITES_N", "2000"))

App.GfxInit(0)
pages = [DDraw.PageNew("Sprite%d" % k) for k in range(16)]
rng = random.Random(42)
xs = [rng.random() * W for _ in range(n)]
ys = [rng.random() * H for _ in range(n)]
vxs = [rng.random() * 4 - 2 for _ in range(n)]
vys = [rng.random() * 4 - 2 for _ in range(n)]
spr = [pages[i % 16] for i in range(n)]
clock = {"frame": 0, "t0": 0.0, "work": 0.0}


def render():
    DDraw.RectFill(0, 0, W, H, 0xFF000000)
    for i in range(n):
        x = (xs[i] + vxs[i]) % W
        y = (ys[i] + vys[i]) % H
        xs[i] = x
        ys[i] = y
        spr[i].RectOut(x - 16, y - 16, x + 16, y + 16)


def list_scene():
    # The scene's sprites as objects: same positions, speeds and pages.
    import GameBase

    def wrap(dx, dy):
        def handler(o):
            o.fX += dx
            o.fY += dy
        return handler

    lst = GameBase.ObjListType()
    for i in range(n):
        o = GameBase.ObjBaseType()
        o.fX, o.fY, o.fSX, o.fSY = xs[i], ys[i], vxs[i], vys[i]
        o.APage, o.AInds = spr[i], 0
        o.EvSet(GameBase.OEvOnOutLeft, wrap(W, 0), 0)
        o.EvSet(GameBase.OEvOnOutRight, wrap(-W, 0), W)
        o.EvSet(GameBase.OEvOnOutTop, wrap(0, H), 0)
        o.EvSet(GameBase.OEvOnOutBottom, wrap(0, -H), H)
        lst.ObjAdd(o)

    def list_render():
        DDraw.RectFill(0, 0, W, H, 0xFF000000)
        lst.ListCycle(1.0, 1.0)
        lst.ListRenderPlain()
    return list_render


def parts_scene(kind, loop):
    # Sprites that stay on the screen for the 330 frames: inside a margin of
    # 100 pixels, at most a quarter pixel a frame.
    import GameBase
    spin = kind == "spin"
    px = [100 + rng.random() * (W - 200) for _ in range(n)]
    py = [100 + rng.random() * (H - 200) for _ in range(n)]
    pvx = [rng.random() * 0.5 - 0.25 for _ in range(n)]
    pvy = [rng.random() * 0.5 - 0.25 for _ in range(n)]
    alpha = DDraw.OModeAlpha
    if not loop:
        parts = GameBase.Parts2D(n)
        for i in range(n):
            parts.AddSeq(spr[i], 0, 1000, px[i], py[i], pvx[i], pvy[i], SRotA=0.05 if spin else None,
                         ulOMode=alpha, bLooped=1)

        def parts_render():
            DDraw.RectFill(0, 0, W, H, 0xFF000000)
            t0 = time.perf_counter()
            parts.Cycle(1)
            parts.Render()
            work(t0)
        return parts_render
    angles = [0.0] * n

    def loop_render():
        DDraw.RectFill(0, 0, W, H, 0xFF000000)
        t0 = time.perf_counter()
        for i in range(n):
            x = px[i] + pvx[i]
            y = py[i] + pvy[i]
            px[i] = x
            py[i] = y
            if spin:
                a = angles[i] + 0.05
                angles[i] = a
                DDraw.TransRotBased(a, x, y, 0, 1)
                spr[i].RectOut(x - 16, y - 16, x + 16, y + 16, 0, 0, alpha)
                DDraw.TransPop()
            else:
                spr[i].RectOut(x - 16, y - 16, x + 16, y + 16, 0, 0, alpha)
        work(t0)
    return loop_render


def work(t0):
    # The time of the script's own calls (moving and queueing the sprites,
    # not the drawing at the frame's end) over the timed frames.
    if WARM <= clock["frame"] < WARM + FRAMES:
        clock["work"] += time.perf_counter() - t0


def variant():
    if os.environ.get("BF_SPRITES_PARTS"):
        return "-parts-%s%s" % (os.environ["BF_SPRITES_PARTS"], "-loop" if os.environ.get("BF_SPRITES_PARTS_LOOP") else "")
    return "-list" if os.environ.get("BF_SPRITES_LIST") else ""


def update(step):
    f = clock["frame"]
    if f == WARM:
        clock["t0"] = time.perf_counter()
    elif f == WARM + FRAMES:
        dt = time.perf_counter() - clock["t0"]
        print("brackenfold-script%s renderer=%s n=%d fps=%.2f frames=%d secs=%.3f%s"
              % (variant(), os.environ.get("BRACKENFOLD_RENDER", "soft"),
                 n, FRAMES / dt, FRAMES, dt,
                 " calls_ms_per_frame=%.3f" % (clock["work"] * 1000 / FRAMES) if clock["work"] else ""))
        App.CycleStop()
    clock["frame"] = f + 1


calls = {"frame": 0, "best": None}


def calls_render():
    # One round per frame; the first two let the frame's quad list reach its
    # size, so the rounds time the calls, not the list's growth.
    draw, loop = pages[0].RectOut, range(int(os.environ["BF_SPRITES_CALLS"]))
    t0 = time.perf_counter()
    for _ in loop:
        pass
    t1 = time.perf_counter()
    for _ in loop:
        draw(100.5, 200.25, 132.5, 232.25)
    t2 = time.perf_counter()
    ns = ((t2 - t1) - (t1 - t0)) * 1e9 / len(loop)
    calls["frame"] += 1
    if calls["frame"] > 2:
        calls["best"] = ns if calls["best"] is None else min(calls["best"], ns)
    if calls["frame"] == 9:
        print("brackenfold-script RectOut calls=%d ns_per_call=%.1f" % (len(loop), calls["best"]))
        App.CycleStop()


if os.environ.get("BF_SPRITES_CALLS"):
    App.CycleRun(lambda step: None, calls_render)
elif os.environ.get("BF_SPRITES_PARTS"):
    App.CycleRun(update, parts_scene(os.environ["BF_SPRITES_PARTS"], os.environ.get("BF_SPRITES_PARTS_LOOP")))
elif os.environ.get("BF_SPRITES_LIST"):
    App.CycleRun(update, list_scene())
else:
    App.CycleRun(update, render)
App.GfxFInit()
