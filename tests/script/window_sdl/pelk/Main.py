"""The SDL2 backend on a real X server (Xvfb): the window's size and place,
a key pressed through the X server, and the window manager's close request.
The window is under test, not the renderer: env.txt picks software drawing,
which the engine shows through the X server's own window buffer, so no GL
driver is loaded: that keeps LLVM's JIT (and its unwinder deadlock under the
sanitizers) out of the run, and a checked case says so."""
import os
import time
import unittest

import App
import BfTest
import bftest

CAPTION = "Brackenfold SDL Window Test"
VK_A = 65
# Frames are not timed; this only bounds how long a lost event is awaited.
PATIENCE_SECONDS = 20


run = bftest.spawn


def window_id():
    ids = run("xdotool", "search", "--name", CAPTION)[1].split()
    return int(ids[0]) if ids else None


# Sends WM_DELETE_WINDOW, as a window manager does for the close button.
# It runs in a separate interpreter: ctypes keeps objects past the end of
# the engine's interpreter, which the leak checker would report.
SEND_CLOSE = r"""
import ctypes, sys
x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

class Msg(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

wid = int(sys.argv[1])
dpy = x11.XOpenDisplay(None)
assert dpy, "no X display"
msg = Msg()
msg.type = 33  # ClientMessage
msg.window = wid
msg.message_type = x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
msg.format = 32
msg.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
x11.XSendEvent(dpy, wid, 0, 0, ctypes.byref(msg))
x11.XFlush(dpy)
x11.XCloseDisplay(dpy)
"""


def send_close_request(wid):
    status, out = run("python3", "-c", SEND_CLOSE, str(wid))
    assert status == 0, out


class Waiter:
    """Runs a cycle until `done()` holds or patience runs out; `start` is
    called in the first frame."""

    def __init__(self, start, done):
        self.start, self.done = start, done
        self.keys = []
        self.frames = 0
        self.deadline = time.monotonic() + PATIENCE_SECONDS

    def update(self, step):
        if self.frames == 0:
            self.start()
        self.frames += 1
        if self.done(self) or time.monotonic() > self.deadline:
            App.CycleStop()
        time.sleep(0.002)

    def render(self):
        pass

    def key(self, vk, down):
        self.keys.append((vk, down))

    def run(self):
        App.CycleRun(self.update, self.render, self.key)
        return self


class RealWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        App.CfgFullScrSet(0)
        cls.opened = App.GfxInit(0)

    @classmethod
    def tearDownClass(cls):
        App.GfxFInit()

    def test_1_window_opens_at_800_by_600_centred(self):
        self.assertEqual(BfTest.VideoName(), "sdl")
        self.assertTrue(self.opened)
        info = BfTest.WindowInfo()
        self.assertEqual((info["width"], info["height"]), (800, 600))
        self.assertEqual((info["x"], info["y"]), (112, 84))
        self.assertEqual(info["title"], CAPTION)
        self.assertFalse(App.CfgFullScrGet())
        self.assertIsNotNone(window_id())

    def test_2_real_key_press_reaches_the_handler(self):
        def press():
            wid = window_id()
            self.assertEqual(run("xdotool", "windowfocus", "--sync", str(wid))[0], 0)
            self.assertEqual(run("xdotool", "key", "--clearmodifiers", "a")[0], 0)

        w = Waiter(press, lambda w: (VK_A, 0) in w.keys).run()
        self.assertIn((VK_A, 1), w.keys)
        self.assertIn((VK_A, 0), w.keys)
        self.assertLess(w.keys.index((VK_A, 1)), w.keys.index((VK_A, 0)))
        self.assertFalse(App.CtrlVKeyCheck(VK_A))

    def test_3_layout_names_and_characters(self):
        self.assertEqual(App.CtrlVKeyNameGet(37), "Left")
        self.assertEqual(App.CtrlVKeyNameGet(100), "Keypad 4")
        self.assertEqual(App.CtrlVKeyNameGet(65), "A")
        self.assertEqual(App.CtrlCharToVKey("a"), 65)
        self.assertEqual(App.CtrlCharToVKey("Q"), 81)
        self.assertEqual(App.CtrlVKeyToChar(65), ord("a"))
        self.assertEqual(App.CtrlVKeyToChar(32), ord(" "))
        self.assertIsNone(App.CtrlVKeyToChar(37))

    def test_4_close_request_ends_the_cycle(self):
        w = Waiter(lambda: send_close_request(window_id()), lambda w: False).run()
        self.assertLess(time.monotonic(), w.deadline, "the close request did not end the cycle")
        # The window stays until the script lets it go.
        self.assertIsNotNone(BfTest.WindowInfo())


    def test_5_frames_keep_the_display_rate(self):
        # Presenting waits for each refresh (60 Hz here), so 30 frames of an
        # empty game last about half a second instead of a few milliseconds,
        # and their measured steps add up to that time.
        steps = []

        def update(step):
            steps.append(step)
            if len(steps) == 31:
                App.CycleStop()

        started = time.monotonic()
        App.CycleRun(update, lambda: None)
        elapsed = time.monotonic() - started
        self.assertGreater(elapsed, 25 / 60.0)
        self.assertGreater(sum(steps[1:]), 25 * 1000 / 60.0)

    def test_6_software_frames_load_no_gl_driver(self):
        # Frames were shown above; SDL left to itself would have put an
        # OpenGL renderer (libGL, Mesa, LLVM) behind the window surface.
        gl = ("libGL.so", "libEGL.so", "libLLVM", "swrast_dri", "libgallium")
        with open("/proc/self/maps") as f:
            loaded = {line.split()[-1] for line in f if any(lib in line for lib in gl)}
        self.assertEqual(loaded, set())


class FullScreen(unittest.TestCase):
    def tearDown(self):
        App.GfxFInit()

    def test_pointer_reads_in_frame_coordinates(self):
        App.CfgFullScrSet(1)
        self.assertTrue(App.GfxInit(0))
        info = BfTest.WindowInfo()
        self.assertTrue(info["fullScreen"])
        self.assertEqual((info["width"], info["height"]), (1024, 768))
        # The 800 x 600 frame fills the 1024 x 768 desktop (scale 1.28).
        seen = []

        def move():
            self.assertEqual(run("xdotool", "mousemove", "640", "480")[0], 0)

        w = Waiter(move, lambda w: App.CtrlMouseGet() == (500, 375))
        w.move = lambda x, y: seen.append((x, y))
        App.CycleRun(w.update, w.render, w.key, None, w.move)
        self.assertEqual(App.CtrlMouseGet(), (500, 375))
        self.assertIn((500, 375), seen)


bftest.run(globals())
