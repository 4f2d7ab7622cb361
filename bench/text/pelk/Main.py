"""The text benchmark scene as a game script: N strings of 20 characters a
frame from a run-time font (the built-in DejaVu Sans at 16 pixels), tinted,
moving across a cleared 800 x 600 frame; 300 frames timed after 30 of
warm-up, then the frames per second are printed. BF_TEXT_N sets N (default
2000). The same scene is written for LOVE (love_text/, love.graphics.print
with the same face and size); run both with bench/text_compare.sh."""
import os
import random
import time

import App
import DDraw

W, H, WARM, FRAMES = 800, 600, 30, 300
n = int(os.environ.get("BF_TEXT_N", "2000"))

App.GfxInit(0)
font = DDraw.FontNew(None, 16)
rng = random.Random(42)
WORDS = ["The quick brown fox ", "jumps over the lazy ", "dog; Pack my box wit",
         "h five dozen liquor ", "jugs! Sphinx of blac", "k quartz, judge my v"]
texts = [WORDS[i % len(WORDS)] for i in range(n)]
xs = [rng.random() * W for _ in range(n)]
ys = [rng.random() * H for _ in range(n)]
vxs = [rng.random() * 4 - 2 for _ in range(n)]
vys = [rng.random() * 4 - 2 for _ in range(n)]
cols = [0xFF000000 | ((k * 53) % 200 + 55) << 16 | ((k * 97) % 200 + 55) << 8 | ((k * 151) % 200 + 55)
        for k in range(16)]
col = [cols[i % 16] for i in range(n)]
clock = {"frame": 0, "t0": 0.0}
MODE = DDraw.OModeColorMultAlpha


def render():
    DDraw.RectFill(0, 0, W, H, 0xFF000000)
    out = font.TextOutLeft
    for i in range(n):
        x = (xs[i] + vxs[i]) % W
        y = (ys[i] + vys[i]) % H
        xs[i] = x
        ys[i] = y
        out(texts[i], x, y, MODE, col[i])


def update(step):
    f = clock["frame"]
    if f == WARM:
        clock["t0"] = time.perf_counter()
    elif f == WARM + FRAMES:
        dt = time.perf_counter() - clock["t0"]
        print("brackenfold-text renderer=%s n=%d fps=%.2f frames=%d secs=%.3f"
              % (os.environ.get("BRACKENFOLD_RENDER", "soft"), n, FRAMES / dt, FRAMES, dt))
        App.CycleStop()
    clock["frame"] = f + 1


App.CycleRun(update, render)
App.GfxFInit()
