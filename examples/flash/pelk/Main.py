"""A Flash page: a small vector movie (written at build time by swftool
from examples/intro.txt into ExampleIntro.swf beside the engine) played in
a page, drawn twice: plain and over the scene with alpha.

Run: BRACKENFOLD_DATA=examples/flash build/brackenfold
Space plays the movie again from the start; P pauses it."""
import App
import DDraw

App.GfxInit(0)
font = DDraw.PageNew("Font")
# 200 x 150 pixels at 0.03 frames per millisecond (30 frames a second).
movie = DDraw.SwfPageNew("ExampleIntro", 200, 150, fSpeed=0.03, bLooped=True)
movie.Play(True, 0)                     # a new page waits on frame 0 until Play
paused = [False]


def update(step):
    if not paused[0]:
        movie.Cycle(step)               # moves the frame by fSpeed * step


def render():
    DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(50, 60, 90))
    DDraw.RectFill(440, 200, 760, 420, DDraw.RGB(200, 120, 60))
    movie.Render(100, 220)              # OModeCopy: uncovered pixels are white
    movie.Render(500, 220, DDraw.OModeAlpha)   # over the scene
    font.TextOutLeft("Space: play again   P: pause", 100, 500, DDraw.OModeColorMultAlpha,
                     DDraw.RGB(240, 240, 240))


def key(vkey, down):
    if not down:
        return
    if vkey == App.VK_ESCAPE:
        App.CycleStop()
    elif vkey == App.VK_SPACE:
        movie.Play(True, 0)
        paused[0] = False
    elif vkey == App.CtrlCharToVKey("p"):
        paused[0] = not paused[0]


App.CycleRun(update, render, key)
