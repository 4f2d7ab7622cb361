"""Particles: GameBase.Parts2D bursts of frames that spin, shrink and fade
along curves, and floating score texts, all cycled and drawn in C++.
A burst goes off every 40 frames, and where you click.

Run: BRACKENFOLD_DATA=examples/particles build/brackenfold"""
import App
import DDraw
import GameBase

App.GfxInit(0)
PAGE = DDraw.PageNew("Spark")
ANIM = PAGE.AnimMake(["star_%02d" % i for i in range(12)])
FONT = DDraw.PageNew("Font")
flash = GameBase.Parts2D(500)                 # at most 500 particles
SHRINK = ((0, 1.5), (30, 0.2))                # curves: (age in ticks, value) pairs
FADE = ((0, 255), (25, 255), (45, 0))
tick = [0]


def Burst(x, y, points):
    for i in range(12):
        vx, vy = ((1, 0), (0.7, 0.7), (0, 1), (-0.7, 0.7), (-1, 0), (-0.7, -0.7),
                  (0, -1), (0.7, -0.7))[i % 8]
        speed = 2 + i % 3
        # The frames of ANIM, 3 ticks each, then the particle ends.
        flash.AddSeq(PAGE, ANIM, 3, x, y, vx * speed, vy * speed, SRotA=0.2, SScale=SHRINK,
                     mode=DDraw.OModeAdd)
    # A text rising for 45 ticks; in mode 9 the colour's low byte is the
    # alpha, so the curve FADE fades it out.
    flash.AddText(FONT, "+%d" % points, 45, x, y, fSY=-0.8, mode=DDraw.OModeAlphaAlphaMult,
                  colour=255, SColor=FADE)


def update(step):
    tick[0] += 1
    if tick[0] % 40 == 1:
        n = tick[0] // 40
        Burst(150 + (n * 173) % 500, 150 + (n * 97) % 300, 10 * (n % 5 + 1))
    flash.Cycle(1)                            # one tick per frame


def render():
    DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(8, 8, 16))
    flash.Render()
    FONT.TextOutLeft("particles: %d" % flash.NumbGet(), 20, 580, DDraw.OModeColorMultAlpha,
                     DDraw.RGB(200, 200, 200))


def button(x, y, number, down):
    if down:
        Burst(x, y, 100)


def key(vkey, down):
    if down and vkey == App.VK_ESCAPE:
        App.CycleStop()


App.CycleRun(update, render, key, button)
