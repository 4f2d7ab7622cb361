"""Memory running out: under a lowered address-space limit (RLIMIT_AS)
large allocations fail; the script gets MemoryError, the engine's state
stays as it was, and the game goes on once memory is back."""
import os
import resource
import unittest

import App
import BfTest
import CustImg
import DDraw
import GameBase
import bftest

HEADROOM = 48 << 20  # what may still be mapped while the limit holds


def under_sanitizer():
    with open("/proc/self/maps") as f:
        return "asan" in f.read()


def address_space():
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmSize:"):
                return int(line.split()[1]) * 1024
    raise RuntimeError("no VmSize")


def world_of(sx, sy):
    return GameBase.WorldListType(sx, sy, 16.0, 16.0, 0.0, 0.0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0, 0.0)


class Limited:
    """Lowers the soft address-space limit for the with-block."""

    def __enter__(self):
        self.saved = resource.getrlimit(resource.RLIMIT_AS)
        resource.setrlimit(resource.RLIMIT_AS, (address_space() + HEADROOM, self.saved[1]))

    def __exit__(self, *exc):
        resource.setrlimit(resource.RLIMIT_AS, self.saved)


class OutOfMemory(unittest.TestCase):
    def setUp(self):
        if under_sanitizer():
            self.skipTest("AddressSanitizer maps terabytes of shadow memory at start, so an address-space "
                          "limit cannot be lowered under it; this test runs in the normal build")

    def test_large_allocations_raise_memory_error(self):
        world = world_of(4, 4)
        page = DDraw.PageNew("Small")
        img = DDraw.CustImgType(8, 8)
        cases = [  # each needs far more than the headroom
            ("32-bit custom image", lambda: DDraw.CustImgType(16384, 16384)),
            ("32-bit custom image again", lambda: img.Create(16384, 16384)),
            ("24-bit custom image", lambda: CustImg.ImgType(16384, 16384)),
            ("page", lambda: DDraw.PageNew("Huge")),
            ("flash page", lambda: DDraw.SwfPageNew(os.path.join(os.environ["BRACKENFOLD_DATA"], "tiny"),
                                                    16384, 16384)),
            ("world", lambda: world_of(2048, 1024)),
            ("world made again", lambda: world.__init__(2048, 1024, 16.0, 16.0, 0.0, 0.0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                       0.0, 0.0)),
        ]
        with Limited():
            for name, call in cases:
                with self.subTest(name):
                    with self.assertRaises(MemoryError):
                        call()
        # The objects that failed to grow are as they were (the custom
        # image was freed by its failed Create, as Create always frees).
        self.assertEqual((world.ulSizeX, world.ulSizeY), (4, 4))
        self.assertEqual(world.Scr2Cell(20, 20), (1, 1))
        self.assertEqual(page.SizeGet(), (8, 8))
        img.Create(8, 8)
        img.ImgFill(0, 0, 8, 8, 0xFF0000FF)

    def test_a_growing_engine_stack_stops_with_memory_error(self):
        # The transform stack grows until its storage can no longer double.
        pushes = 0
        with Limited():
            with self.assertRaises(MemoryError):
                while pushes < 50_000_000:
                    DDraw.TransPush()
                    pushes += 1
        self.assertGreater(pushes, 1000)
        DDraw.TransFlushAll()
        self.assertFalse(DDraw.TransPop())

    def test_the_game_goes_on(self):
        with Limited():
            with self.assertRaises(MemoryError):
                DDraw.PageNew("Huge")
        self.assertEqual(DDraw.PageNew("Huge").SizeGet(), (4096, 4096))
        self.assertTrue(App.GfxInit(0))
        small = DDraw.PageNew("Small")
        frames = []

        def update(step):
            if len(frames) >= 3:
                App.CycleStop()

        def render():
            DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(0, 0, 0))
            small.RectOut(0, 0, 8, 8, 0, 0, DDraw.OModeCopy)
            frames.append(BfTest.FramePixel(0, 0) if frames else 0)

        App.CycleRun(update, render)
        App.GfxFInit()
        self.assertGreaterEqual(len(frames), 3)
        self.assertNotEqual(frames[-1], 0)  # the page reached the screen


bftest.run(globals())
