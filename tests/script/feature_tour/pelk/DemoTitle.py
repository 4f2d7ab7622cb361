"""The demo's title screen, drawn from pages the content tools made at build
time: the background Title.jpg, the spinning star Star.png with its
sequence, the fonts TitleFont and TextFont, and a badge composed into a
custom image at start. The fill-mode scene of DemoFills runs in a panel
below the title.

Animations advance by frame, like the fill-mode scene, so a capture of frame
N shows the same picture whichever renderer drew it.

With BRACKENFOLD_DEBUG_BMP=path the badge is also composed into a 24-bit
image and saved there as a BMP file."""
import math
import os

import CustImg
import DDraw
import DemoFills
import DemoSound
from DemoText import Text

# Where things go on the 800 x 600 frame.
TITLE_Y = 112                   # baseline of the title
SUB_Y = 150                     # baseline of the subtitle
STARS = ((120, 86), (680, 86))  # anchors of the two spinning stars
BADGE = (50, 206)               # top-left corner of the custom image
BADGE_W, BADGE_H = 240, 160
PANEL = (350, 196, 0.5)         # left, top and scale of the fill-mode scene
HINT_Y = 580

STAR_FRAMES = 12
TICKS_PER_FRAME = 4             # display frames per star frame

WHITE = DDraw.RGB(255, 255, 255)
GOLD = DDraw.RGB(255, 214, 96)
PALE = DDraw.RGB(220, 232, 255)

_pages = {}
_state = {"frame": 0, "spin": None, "back": None, "badge": None}


def ImgColor(r, g, b, a=255):
    """A colour in the layout custom images keep their pixels in."""
    return r << 24 | g << 16 | b << 8 | a


def Compose(fill, stamp):
    """Draws the badge through two operations, so the 32-bit image on the
    screen and the 24-bit image saved as BMP come out the same:
    fill(l, t, r, b, colour) and stamp(frame_name, x, y) (a star frame,
    blended, its anchor at x, y)."""
    w, h = BADGE_W, BADGE_H
    fill(0, 0, w, h, ImgColor(64, 40, 24))
    fill(3, 3, w - 3, h - 3, ImgColor(216, 176, 64))
    # A night sky in bands from deep blue to violet, then a dark hill line.
    top, ground = 6, h - 40
    for y in range(top, ground):
        k = (y - top) * 255 // (ground - top)
        fill(6, y, w - 6, y + 1, ImgColor(16 + k // 4, 20 + k // 8, 70 + k // 3))
    fill(6, ground, w - 6, h - 6, ImgColor(24, 60, 30))
    for i in range(6, w - 6, 12):
        fill(i, ground - 4 - (i * 7) % 9, i + 12, ground, ImgColor(24, 60, 30))
    for n, (x, y) in enumerate(((50, 52), (120, 40), (190, 62), (84, 96), (160, 100))):
        stamp("star_%02d" % (n * 2), x, y)


def _compose_badge(star):
    badge = DDraw.CustImgType(BADGE_W, BADGE_H)
    Compose(badge.ImgFill,
            lambda name, x, y: badge.ImgSeqOut(star, x, y, star.AnimIndGet(name), 1))
    badge.Ready()
    return badge


def _save_badge_bmp(star, path):
    img = CustImg.ImgType(BADGE_W, BADGE_H)
    Compose(img.RectFill, lambda name, x, y: img.AnimOut(star, star.AnimIndGet(name), x, y, 1))
    try:
        img.SaveBMP(path)
        print("Brackenfold demo: custom image saved to", path)
    except RuntimeError as e:
        print("Brackenfold demo:", e)
    img.Free()


def start():
    """Loads the pages and composes the badge; call once the window is open."""
    _pages["back"] = DDraw.PageNew("Title")
    _pages["star"] = DDraw.PageNew("Star")
    _pages["title"] = DDraw.PageNew("TitleFont")
    _pages["text"] = DDraw.PageNew("TextFont")
    star = _pages["star"]
    names = ["star_%02d" % i for i in range(STAR_FRAMES)]
    _state["spin"] = star.AnimMake(names)
    _state["back"] = star.AnimMake(names[::-1])
    _state["badge"] = _compose_badge(star)
    path = os.environ.get("BRACKENFOLD_DEBUG_BMP")
    if path:
        _save_badge_bmp(star, path)


def stop():
    """Releases the pages and the badge."""
    if _state["badge"] is not None:
        _state["badge"].Free()
    for page in _pages.values():
        page.Free()
    _pages.clear()
    _state.update(spin=None, back=None, badge=None)


def _text(font, key, x, y, colour, align="center"):
    draw = {"center": font.TextOutCenter, "left": font.TextOutLeft}[align]
    # Glyphs are white with black outlines and shadows: multiplying by the
    # colour tints the glyphs and keeps the edges dark.
    draw(Text(key), x, y, DDraw.OModeColorMultAlpha, colour)


def render():
    if not _pages:
        return
    _state["frame"] += 1
    step = _state["frame"] // TICKS_PER_FRAME
    _pages["back"].RectOut(0, 0, 800, 600)

    star = _pages["star"]
    for n, ((x, y), anim) in enumerate(zip(STARS, (_state["spin"], _state["back"]))):
        # Each star breathes a little, the two out of step.
        DDraw.TransUScaleBased(1.1 + 0.15 * math.sin(_state["frame"] / 20.0 + n * math.pi), x, y, 0, 1)
        star.AnimOut(anim[step], x, y)
        DDraw.TransPop()

    title, text = _pages["title"], _pages["text"]
    _text(title, "StrTitle", 400, TITLE_Y, GOLD)
    _text(text, "StrTitleSub", 400, SUB_Y, PALE)

    bx, by = BADGE
    _state["badge"].RectOut(bx, by, bx + BADGE_W, by + BADGE_H)
    _text(text, "StrTitleBadge", bx + BADGE_W // 2, by + BADGE_H + 26, WHITE)
    music = "StrTitleMusic" if DemoSound.state != "play" else "StrTitlePlay"
    _text(text, music, bx + BADGE_W // 2, by + BADGE_H + 60, GOLD)

    left, top, scale = PANEL
    w, h = 800 * scale, 600 * scale
    DDraw.RectFill(left - 4, top - 4, left + w + 4, top + h + 4, DDraw.RGBA(0, 0, 0, 0xA0), DDraw.FModeAlpha)
    DemoFills.render(left, top, scale)
    _text(text, "StrTitleFills", left + w / 2, top + h + 28, WHITE)

    _text(text, "StrTitleHint", 400, HINT_Y, PALE)
