"""Custom images: pictures composed at run time. A DDraw.CustImgType is a
page you fill and stamp frames into; a CustImg.ImgType keeps 0xRRGGBBAA
pixels you redraw whenever you like and draws itself with DDrawOut.

Run: BRACKENFOLD_DATA=examples/custom_images build/brackenfold"""
import App
import CustImg
import DDraw

App.GfxInit(0)
star = DDraw.PageNew("Star")
font = DDraw.PageNew("Font")


def ImgColor(r, g, b, a=255):
    """The 0xRRGGBBAA layout of custom image pixels (not DDraw's ARGB)."""
    return r << 24 | g << 16 | b << 8 | a


# A badge composed once: bands of colour, then star frames stamped on it.
badge = DDraw.CustImgType(240, 160)
badge.ImgFill(0, 0, 240, 160, ImgColor(64, 40, 24))
for y in range(4, 156):
    k = (y - 4) * 255 // 152
    badge.ImgFill(4, y, 236, y + 1, ImgColor(16 + k // 4, 20 + k // 8, 70 + k // 3))
for n, (x, y) in enumerate(((50, 50), (120, 80), (190, 50))):
    badge.ImgSeqOut(star, x, y, star.AnimIndGet("star_%02d" % (n * 4)), 1)
badge.Ready()                            # uploads the pixels once

# A plasma redrawn every 8 frames into a small image, drawn scaled up.
plasma = CustImg.ImgType(40, 30)
tick = 0


def Redraw(t):
    for y in range(30):
        for x in range(0, 40, 2):
            v = (x * 7 + y * 11 + t * 3) % 256
            plasma.RectFill(x, y, x + 2, y + 1, ImgColor(v, 255 - v, (v * 2) % 256))


Redraw(0)


def update(step):
    global tick
    tick += 1
    if tick % 8 == 0:
        Redraw(tick // 8)                # only changed pixels are uploaded again


def render():
    DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(12, 12, 20))
    badge.RectOut(60, 60, 300, 220)      # like a page rectangle
    font.TextOutCenter("DDraw.CustImgType", 180, 250, DDraw.OModeColorMultAlpha, DDraw.RGB(255, 255, 255))
    DDraw.TransScale(8, 8, False, True)  # push a matrix: 40 x 30 pixels shown 8 times larger,
    DDraw.TransMove(400, 64)             # then moved (in frame pixels) into place
    plasma.DDrawOut(0, 0, 40, 30, 0, 0, DDraw.OModeCopy)
    DDraw.TransPop()
    font.TextOutCenter("CustImg.ImgType", 560, 340, DDraw.OModeColorMultAlpha, DDraw.RGB(255, 255, 255))


def key(vkey, down):
    if down and vkey == App.VK_ESCAPE:
        App.CycleStop()


App.CycleRun(update, render, key)
