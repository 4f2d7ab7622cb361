"""Shapes, run-time fonts, a UTF-8 string table and a render target: a
radar whose sweep and blips are drawn into a small page, shown twice (as
it is and enlarged), with a countdown arc, a path and a star.

- Shapes: DDraw.LineOut, PolyLineOut, PolyFillOut, CircleOut,
  CircleFillOut, ArcOut and ArcFillOut take frame pixels, a colour and a
  fill mode, like RectFill.
- Run-time fonts: DDraw.FontNew(None, size, outline, shadowX, shadowY) is
  the engine's built-in face; its pen y is the top of the line.
- strings.txt holds Polish ("Kształty"): the table is written as UTF-8 and
  StrHost returns str, which run-time fonts draw.
- A render target: DDraw.TargetPageNew, TargetBegin, TargetEnd.

Run: BRACKENFOLD_DATA=examples/shapes_fonts build/brackenfold"""
import math

import App
import DDraw
import StrHost

App.GfxInit(0)
StrHost.LangIdSet("Pol")                           # the second language
title = DDraw.FontNew(None, 40, 0.0, 3, 3)         # built-in face with a shadow
body = DDraw.FontNew(None, 20, 1.5)                # ... with an outline
radar = DDraw.TargetPageNew(160, 160)              # drawn into every frame
BLIPS = [(0.6, 0.3), (2.1, 0.7), (3.9, 0.5), (5.2, 0.85)]     # angle, distance
PATH = [(60, 520), (160, 450), (260, 500), (360, 420), (460, 470)]
GREEN = DDraw.RGBA(90, 255, 140, 255)
tick = 0


def update(step):
    global tick
    tick += 1


def draw_radar():
    """The radar, into its page: cleared to clear pixels, then drawn on."""
    DDraw.TargetBegin(radar)
    DDraw.RectFill(0, 0, 160, 160, DDraw.RGBA(0, 0, 0, 0), DDraw.FModeCopy)
    DDraw.CircleFillOut(80, 80, 78, DDraw.RGBA(10, 40, 20, 230), DDraw.FModeAlpha)
    for r in (26, 52, 78):
        DDraw.CircleOut(80, 80, r, DDraw.RGBA(90, 255, 140, 90), 1, DDraw.FModeAlpha)
    sweep = tick * 0.05
    DDraw.ArcFillOut(80, 80, 78, sweep - 0.6, sweep, DDraw.RGBA(90, 255, 140, 70), DDraw.FModeAdd)
    DDraw.LineOut(80, 80, 80 + 78 * math.cos(sweep), 80 + 78 * math.sin(sweep), GREEN, 2, DDraw.FModeAlpha)
    for angle, dist in BLIPS:
        DDraw.CircleFillOut(80 + 78 * dist * math.cos(angle), 80 + 78 * dist * math.sin(angle), 4, GREEN,
                            DDraw.FModeAlpha)
    DDraw.TargetEnd()


def star(cx, cy, r, turn):
    """The ten corners of a five-pointed star."""
    return [(cx + (r if i % 2 == 0 else r * 0.45) * math.cos(turn + i * math.pi / 5),
             cy + (r if i % 2 == 0 else r * 0.45) * math.sin(turn + i * math.pi / 5)) for i in range(10)]


def render():
    DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(24, 22, 40))
    title.TextOutCenter(StrHost.StrGet("StrTitle"), 400, 24, DDraw.OModeColorMultAlpha, DDraw.RGB(255, 214, 96))
    draw_radar()
    radar.RectOut(60, 120, 220, 280)                        # as drawn
    DDraw.TransUScaleBased(1.5, 460, 120, False, True)      # and enlarged
    radar.RectOut(460, 120, 620, 280)
    DDraw.TransPop()
    body.TextOutLeft(StrHost.StrGet("StrLine"), 60, 300, DDraw.OModeColorMultAlpha, DDraw.RGB(200, 214, 240))
    # A countdown: the part left as a pie, the rim as an arc.
    left = 1.0 - (tick % 240) / 240.0
    top = -math.pi / 2
    DDraw.CircleFillOut(130, 400, 40, DDraw.RGBA(0, 0, 0, 140), DDraw.FModeAlpha)
    DDraw.ArcFillOut(130, 400, 40, top, top + left * 2 * math.pi, DDraw.RGBA(120, 230, 255, 200), DDraw.FModeAlpha)
    DDraw.ArcOut(130, 400, 46, top, top + left * 2 * math.pi, DDraw.RGB(255, 255, 255), 3)
    # A path with a marker travelling along it, and a turning star.
    DDraw.PolyLineOut(PATH, DDraw.RGBA(255, 214, 96, 200), 4, DDraw.FModeAlpha)
    i = (tick // 30) % len(PATH)
    DDraw.CircleOut(PATH[i][0], PATH[i][1], 12, DDraw.RGB(255, 96, 80), 3)
    DDraw.PolyFillOut(star(640, 460, 70, tick * 0.02), DDraw.RGB(255, 214, 96), DDraw.FModeCopy,
                      DDraw.PolyRuleNonZero)


App.CycleRun(update, render)
