# Filled rectangles in every fill mode, so a frame (or a capture of it)
# shows the display device at work. The scene is laid out on the whole
# 800 x 600 frame; render() can also show it scaled into a panel.
import DDraw

BANDS = [DDraw.RGB(0x20, 0x30, 0x50), DDraw.RGB(0x50, 0x40, 0x30)]
MODES = [
    (DDraw.FModeCopy, DDraw.RGB(0xE0, 0x60, 0x30)),
    (DDraw.FModeAdd, DDraw.RGB(0x30, 0x60, 0x90)),
    (DDraw.FModeMult, DDraw.RGB(0xFF, 0xC0, 0x40)),
    (DDraw.FModeAlpha, DDraw.RGBA(0x40, 0xFF, 0x80, 0x80)),
]


_frame = [0]


def render(left=0, top=0, scale=1.0):
    """Draws the scene scaled by `scale` with its top-left corner at
    (left, top)."""
    _frame[0] += 1
    t = _frame[0] / 60.0
    DDraw.TransUScale(scale, 0, 1)
    DDraw.TransMove(left, top)
    for i in range(12):
        DDraw.RectFill(0, i * 50, 800, i * 50 + 50, BANDS[i % 2])
    for col, (mode, colour) in enumerate(MODES):
        x = 60 + col * 180
        DDraw.RectFill(x, 120, x + 140, 480, colour, mode)
        # A turning copy over the band edges shows the transform at work.
        # A new transform acts after the current one, so the centre of the
        # turn is given where it lands in the frame.
        DDraw.TransRotBased(t * (col + 1) * 0.5, left + (x + 70) * scale, top + 520 * scale, 0, 1)
        DDraw.RectFill(x + 40, 500, x + 100, 540, colour, mode)
        DDraw.TransPop()
    # The clip is in frame pixels: it is placed by hand.
    DDraw.ClipPush(int(left + 60 * scale), int(top + 60 * scale), int(left + 740 * scale), int(top + 100 * scale))
    for i in range(20):
        x = (i * 70 + t * 120) % 900 - 60
        DDraw.RectFill(x, 60, x + 50, 100, DDraw.RGBA(255, 255, 255, 0x60), DDraw.FModeAlpha)
    DDraw.ClipPop()
    DDraw.TransPop()
