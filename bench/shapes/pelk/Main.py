"""The shape benchmark scene as a game script: N mixed shapes a frame on a
cleared 800 x 600 frame, a quarter each of filled circles (radius 6),
circle outlines (radius 8, width 1.5), lines (20 pixels, width 2) and
filled pentagons (radius 7), moving like the sprite scene's sprites and
alpha blended; 300 frames timed after 30 of warm-up, then the frames per
second are printed. BF_SHAPES_N sets N (default 10000); BF_SHAPES_SMOOTH=1
draws them with smooth edges (DDraw.ShapeSmoothSet). The same scene is
written for LOVE (love_shapes/) and pygame (pygame_shapes.py); run all
three with bench/shapes_compare.sh."""
import math
import os
import random
import time

import App
import DDraw

W, H, WARM, FRAMES = 800, 600, 30, 300
n = int(os.environ.get("BF_SHAPES_N", "10000"))

App.GfxInit(0)
smooth = os.environ.get("BF_SHAPES_SMOOTH", "0") == "1"
DDraw.ShapeSmoothSet(smooth)
rng = random.Random(42)
xs = [rng.random() * W for _ in range(n)]
ys = [rng.random() * H for _ in range(n)]
vxs = [rng.random() * 4 - 2 for _ in range(n)]
vys = [rng.random() * 4 - 2 for _ in range(n)]
cols = [DDraw.RGB((k * 53) % 200 + 55, (k * 97) % 200 + 55, (k * 151) % 200 + 55) for k in range(16)]
col = [cols[i % 16] for i in range(n)]
PENT = [(7 * math.cos(2 * math.pi * k / 5), 7 * math.sin(2 * math.pi * k / 5)) for k in range(5)]
clock = {"frame": 0, "t0": 0.0}
ALPHA = DDraw.FModeAlpha


def render():
    DDraw.RectFill(0, 0, W, H, 0xFF000000)
    circle, ring, line, poly = DDraw.CircleFillOut, DDraw.CircleOut, DDraw.LineOut, DDraw.PolyFillOut
    for i in range(n):
        x = (xs[i] + vxs[i]) % W
        y = (ys[i] + vys[i]) % H
        xs[i] = x
        ys[i] = y
        k = i & 3
        if k == 0:
            circle(x, y, 6, col[i], ALPHA)
        elif k == 1:
            ring(x, y, 8, col[i], 1.5, ALPHA)
        elif k == 2:
            line(x - 10, y, x + 10, y + 5, col[i], 2, ALPHA)
        else:
            poly([(x + px, y + py) for px, py in PENT], col[i], ALPHA)


def update(step):
    f = clock["frame"]
    if f == WARM:
        clock["t0"] = time.perf_counter()
    elif f == WARM + FRAMES:
        dt = time.perf_counter() - clock["t0"]
        print("brackenfold-shapes renderer=%s n=%d smooth=%d fps=%.2f frames=%d secs=%.3f"
              % (os.environ.get("BRACKENFOLD_RENDER", "soft"), n, smooth, FRAMES / dt, FRAMES, dt))
        App.CycleStop()
    clock["frame"] = f + 1


App.CycleRun(update, render)
App.GfxFInit()
