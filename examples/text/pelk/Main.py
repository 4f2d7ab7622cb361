"""Text and fonts: fonts made by fonttool, texts from the string table
(strings.txt, translatable), alignment, measuring and tinting.

Run: BRACKENFOLD_DATA=examples/text build/brackenfold"""
import App
import DDraw
import StrHost

App.GfxInit(0)
font = DDraw.PageNew("Font")            # 20 px DejaVu Sans with a black outline
big = DDraw.PageNew("BigFont")          # 44 px bold with a shadow
greeting = StrHost.StrGet("StrGreeting")   # Latin-1 text from strings.txt
hint = StrHost.StrGet("StrHint")
last = "(no key yet)"
WHITE = DDraw.RGB(255, 255, 255)


def update(step):
    pass


def render():
    DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(30, 24, 40))
    big.TextOutCenter("Text and fonts", 400, 80, DDraw.OModeColorMultAlpha, DDraw.RGB(255, 214, 96))
    # Three alignments on one pen line (the baseline), with a guide line.
    DDraw.RectFill(100, 160, 700, 161, DDraw.RGB(90, 90, 120))
    font.TextOutLeft("left", 100, 160, DDraw.OModeColorMultAlpha, WHITE)
    font.TextOutCenter("centre", 400, 160, DDraw.OModeColorMultAlpha, WHITE)
    font.TextOutRight("right", 700, 160, DDraw.OModeColorMultAlpha, WHITE)
    # Measuring: a box behind the greeting, 8 px of margin around the glyphs.
    l, t, r, b = font.TextOutRectGet(greeting, 0, 0)
    x = 400 - (r - l) // 2
    DDraw.RectFill(x + l - 8, 240 + t - 8, x + r + 8, 240 + b + 8, DDraw.RGBA(80, 160, 90, 160),
                   DDraw.FModeAlpha)
    font.TextOutLeft(greeting, x, 240, DDraw.OModeColorMultAlpha, WHITE)
    font.TextOutCenter(hint, 400, 330, DDraw.OModeColorMultAlpha, DDraw.RGB(200, 200, 255))
    font.TextOutCenter(last, 400, 380, DDraw.OModeColorMultAlpha, DDraw.RGB(255, 180, 120))


def key(vkey, down):
    global last
    if not down:
        return
    if vkey == App.VK_ESCAPE:
        App.CycleStop()
    code = App.CtrlVKeyToChar(vkey)     # an int character code, or None
    last = App.CtrlVKeyNameGet(vkey) + (" types " + repr(chr(code)) if code is not None else "")


App.CycleRun(update, render, key)
