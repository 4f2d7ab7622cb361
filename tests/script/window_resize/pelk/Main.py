"""A resizable window on a real X server (Xvfb): the player resizes it with
the window system (xdotool windowsize) and the whole 800 x 600 frame shows
scaled into it, with bars, or by whole factors in the integer mode; the
mouse reports frame coordinates; Alt+Enter switches full screen; typed text
with accents reaches the script. The window's pixels are read back from the
X server."""
import time
import unittest

import App
import BfTest
import DDraw
import bftest

CAPTION = "Brackenfold Resize Test"
PATIENCE_SECONDS = 20
BLUE, RED, GREEN = 0xFF0000FF, 0xFFFF0000, 0xFF00FF00

run = bftest.spawn


def window_id():
    ids = run("xdotool", "search", "--name", CAPTION)[1].split()
    return int(ids[0]) if ids else None


# Reads pixels of a window from the X server; prints one hex RGB value per
# point given as x,y. Runs in a separate interpreter (ctypes objects would
# outlive the engine's interpreter).
READ_PIXELS = r"""
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetImage.restype = ctypes.c_void_p
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XGetPixel.restype = ctypes.c_ulong
x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
x11.XDestroyImage = None
dpy = x11.XOpenDisplay(None)
wid = int(sys.argv[1])
out = []
for point in sys.argv[2:]:
    x, y = (int(v) for v in point.split(","))
    img = x11.XGetImage(dpy, wid, x, y, 1, 1, 0xFFFFFFFF, 2)
    out.append("%06x" % (x11.XGetPixel(img, 0, 0) & 0xFFFFFF) if img else "none")
print(" ".join(out))
"""


def pixels(wid, *points):
    status, out = run("python3", "-c", READ_PIXELS, str(wid), *["%d,%d" % p for p in points])
    assert status == 0, out
    return ["0x" + v if v != "none" else v for v in out.split()]


def render():
    DDraw.RectFill(0, 0, 800, 600, BLUE, DDraw.FModeCopy)
    DDraw.RectFill(0, 0, 10, 10, RED, DDraw.FModeCopy)
    DDraw.RectFill(790, 590, 800, 600, GREEN, DDraw.FModeCopy)


class Waiter:
    """Runs a cycle until `done()` holds (checked each frame) or patience
    runs out; `start` is called in the first frame."""

    def __init__(self, start, done, draw=None):
        self.start, self.done = start, done
        self.draw = draw or render
        self.frames = 0
        self.moves = []
        self.deadline = time.monotonic() + PATIENCE_SECONDS

    def update(self, step):
        self.frames += 1
        if time.monotonic() > self.deadline:
            App.CycleStop()
        if self.frames == 1 and self.start:
            self.start()
        if self.frames > 3 and self.done():
            App.CycleStop()

    def run(self):
        App.CycleRun(self.update, self.draw, None, None, lambda x, y: self.moves.append((x, y)))
        return time.monotonic() < self.deadline


def size_is(w, h):
    info = BfTest.WindowInfo()
    return (info["width"], info["height"]) == (w, h)


class Resized(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        App.CfgFullScrSet(0)
        cls.opened = App.GfxInit(0)
        cls.wid = window_id()

    @classmethod
    def tearDownClass(cls):
        App.GfxScaleModeSet(App.GfxScaleFit)
        App.GfxFInit()

    def resize(self, w, h):
        # Near the screen's corner, so the whole window lies on the screen.
        self.assertEqual(run("xdotool", "windowmove", "--sync", str(self.wid), "10", "10")[0], 0)
        self.assertEqual(run("xdotool", "windowsize", "--sync", str(self.wid), str(w), str(h))[0], 0)
        self.assertTrue(Waiter(None, lambda: size_is(w, h)).run(), "the window did not take %dx%d" % (w, h))

    def mouse_to(self, x, y, want):
        def move():
            self.assertEqual(run("xdotool", "mousemove", "--window", str(self.wid), str(x), str(y))[0], 0)

        w = Waiter(move, lambda: App.CtrlMouseGet() == want)
        self.assertTrue(w.run(), "mouse at %r, not %r" % (App.CtrlMouseGet(), want))
        self.assertIn(want, w.moves)

    def test_1_fit_keeps_the_aspect_with_bars(self):
        self.assertTrue(self.opened)
        self.assertIsNotNone(self.wid)
        self.resize(1200, 750)
        # Scale 1.25: the frame is 1000 x 750, 100 pixels of bar each side.
        self.assertEqual(pixels(self.wid, (50, 375), (1150, 375), (104, 4), (500, 375), (1094, 744)),
                         ["0x000000", "0x000000", "0xff0000", "0x0000ff", "0x00ff00"])
        self.mouse_to(600, 375, (400, 300))
        self.mouse_to(105, 10, (4, 8))

    def test_2_integer_scaling(self):
        App.GfxScaleModeSet(App.GfxScaleInteger)
        self.resize(1700, 1250)
        # Factor 2: the frame is 1600 x 1200 at (50, 25).
        Waiter(None, lambda: True).run()
        self.assertEqual(pixels(self.wid, (25, 600), (60, 40), (71, 46), (1640, 1214), (850, 625)),
                         ["0x000000", "0xff0000", "0x0000ff", "0x00ff00", "0x0000ff"])
        self.mouse_to(851, 625, (400, 300))
        App.GfxScaleModeSet(App.GfxScaleFit)

    def test_3_alt_enter_switches_full_screen_and_back(self):
        self.resize(1000, 700)
        focus = lambda: run("xdotool", "windowfocus", "--sync", str(self.wid))

        def press():
            focus()
            run("xdotool", "key", "--clearmodifiers", "alt+Return")

        self.assertTrue(Waiter(press, lambda: BfTest.WindowInfo()["fullScreen"]).run())
        self.assertTrue(App.CfgFullScrGet())
        self.assertTrue(Waiter(press, lambda: not BfTest.WindowInfo()["fullScreen"]).run())
        self.assertFalse(App.CfgFullScrGet())
        # Back at the size the player gave the window.
        self.assertTrue(Waiter(None, lambda: size_is(1000, 700)).run())

    def test_4_typed_text(self):
        # Keys typed on the X server become text; characters the test's X
        # keymap lacks arrive as SDL text events, the way an input method
        # or a dead key delivers them.
        App.CtrlTextStart()
        got = []
        typed, pushed = "Zoe ", "Zo\u00eb \u00e9t\u00e9 \u20ac\u6f22"

        def type_text():
            run("xdotool", "windowfocus", "--sync", str(self.wid))
            run("xdotool", "type", "--delay", "20", "Zoe ")
            BfTest.TextType(pushed)

        def done():
            got.append(App.CtrlTextGet())
            # The X server's keys come in after the queued event.
            return sorted(["".join(got)]) in ([typed + pushed], [pushed + typed])

        Waiter(type_text, done).run()
        App.CtrlTextStop()
        self.assertIn("".join(got), (typed + pushed, pushed + typed))

    def test_5_unscaled_frames_send_their_changes(self):
        # At the frame's own size the frame goes straight to the window and
        # only changed rows are sent: what changed, and what did not, must
        # both be right on the X server.
        self.resize(800, 600)
        square = [100, 100]

        def draw():
            render()
            DDraw.RectFill(square[0], square[1], square[0] + 10, square[1] + 10, RED, DDraw.FModeCopy)

        def frames():
            for _ in range(3):
                Waiter(None, lambda: True, draw).run()

        probes = [(105, 105), (405, 305), (300, 200), (5, 5), (795, 595)]
        frames()
        self.assertEqual(pixels(self.wid, *probes), ["0xff0000", "0x0000ff", "0x0000ff", "0xff0000", "0x00ff00"])
        square[:] = [400, 300]
        frames()
        self.assertEqual(pixels(self.wid, *probes), ["0x0000ff", "0xff0000", "0x0000ff", "0xff0000", "0x00ff00"])


bftest.run(globals())
