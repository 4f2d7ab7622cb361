"""Hello: a sprite and a text, the README's first game.

Run: BRACKENFOLD_DATA=examples/hello build/brackenfold (Escape ends it)."""
import App
import DDraw

App.GfxInit(0)                                  # the window: an 800 x 600 frame
star = DDraw.PageNew("Star")                    # Star.png + Star.seq (named frames)
font = DDraw.PageNew("Font")                    # Font.png + Font.fnt (a font)
frames = [star.AnimIndGet("star_%02d" % i) for i in range(12)]
x, tick = 100.0, 0


def update(step):                               # step: ms since the last frame
    global x, tick
    x, tick = (x + step * 0.1) % 800, tick + 1


def render():
    DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(20, 30, 60), DDraw.FModeCopy)
    star.AnimOut(frames[tick // 4 % 12], x, 250)            # anchored at its centre
    font.TextOutCenter("Hello, Brackenfold", 400, 420,      # baseline at y = 420
                       DDraw.OModeColorMultAlpha, DDraw.RGB(255, 214, 96))


def key(vkey, down):
    if down and vkey == App.VK_ESCAPE:
        App.CycleStop()                         # CycleRun returns, Main ends


App.CycleRun(update, render, key)
