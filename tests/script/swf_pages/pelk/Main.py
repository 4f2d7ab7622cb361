"""Flash pages from a script: DDraw.SwfPageNew finds movies as plain files,
refuses missing and damaged ones with an empty ValueError, and the page's
methods step and draw the movie (steps.swf, written by swftool into the
data folder: frame f shows a green square at (5 f, 45))."""
import os
import unittest

import App
import BfTest
import DDraw
import bftest

DATA = os.environ["BRACKENFOLD_DATA"]
TMP = os.environ["BF_TEST_TMP"]
STEPS = os.path.join(DATA, "steps")
GREEN = 0x00C800
GREY = 0x404040


def run_frames(renders):
    """Runs one frame per render callable, then stops the cycle."""
    bftest.run_frames(renders)


class Creation(unittest.TestCase):
    def test_type_alias_and_keywords(self):
        page = DDraw.SwfPageNew(STEPS, 100, 100)
        self.assertEqual(type(page).__name__, "SwfPageType")
        self.assertIs(type(page), DDraw.SwfPageType)
        page = DDraw.SwfPageMake(PageName=STEPS, ulSizeX=50, ulSizeY=40, fSpeed=0.5, bLooped=False,
                                 ulFrom=2, ulTo=4)
        self.assertIsInstance(page, DDraw.SwfPageType)
        self.assertTrue(DDraw.SwfPageNew.__doc__.startswith("SwfPageNew(PageName, ulSizeX, ulSizeY"))
        self.assertTrue(DDraw.SwfPageType.Cycle.__doc__.startswith("Cycle(ulTime)"))
        with self.assertRaises(TypeError):
            DDraw.SwfPageType()
        for bad in (lambda: page.Cycle("10"), lambda: page.Cycle(), lambda: page.Render(1),
                    lambda: page.Render(1, 2, 3, 4, 5), lambda: page.Play(1, 2, 3)):
            with self.assertRaises(TypeError):
                bad()

    def test_failures_raise_empty_value_errors(self):
        with open(STEPS + ".swf", "rb") as f:
            good = f.read()
        damaged = {
            "truncated": good[:len(good) // 2],
            "not_a_movie": b"GIF89a" + bytes(20),
            "bad_zlib": b"CWS\x0a\x00\x01\x00\x00\x78\x9c" + b"\x55" * 30,
            "tag_past_end": good[:-2] + b"\x7c\x00",
        }
        for name, data in damaged.items():
            with open(os.path.join(TMP, name + ".swf"), "wb") as f:
                f.write(data)
        names = [os.path.join(TMP, n) for n in damaged] + [os.path.join(DATA, "missing")]
        for name in names:
            with self.assertRaises(ValueError) as e:
                DDraw.SwfPageNew(name, 100, 100)
            self.assertEqual(str(e.exception), "", name)
        with self.assertRaises(ValueError):
            DDraw.SwfPageNew(STEPS, -1, 100)

    def test_movies_in_the_current_folder(self):
        here = os.getcwd()
        os.chdir(DATA)
        try:
            self.assertIsInstance(DDraw.SwfPageNew("steps", 10, 10), DDraw.SwfPageType)
        finally:
            os.chdir(here)


class Playing(unittest.TestCase):
    def setUp(self):
        self.assertTrue(App.GfxInit(0))

    def tearDown(self):
        App.GfxFInit()

    def draw(self, page, mode=None):
        def frame():
            DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(0x40, 0x40, 0x40))
            if mode is None:
                self.assertIsNone(page.Render(100, 100))
            else:
                self.assertIsNone(page.Render(100.0, 100.0, mode, -1))
        run_frames([frame])

    def test_cycle_steps_and_render_shows_the_frame(self):
        page = DDraw.SwfPageNew(STEPS, 100, 100, 0.01, False)
        self.draw(page)
        self.assertEqual(BfTest.FramePixel(102, 150), GREEN)  # frame 0
        self.assertIsNone(page.Cycle(300))  # not playing yet
        self.draw(page)
        self.assertEqual(BfTest.FramePixel(102, 150), GREEN)
        self.assertIsNone(page.Play(False))  # Play's own flag decides: looped by default
        page.Cycle(300)
        self.draw(page)
        self.assertEqual(BfTest.FramePixel(117, 150), GREEN)  # frame 3
        self.assertNotEqual(BfTest.FramePixel(102, 150), GREEN)
        page.Cycle(5000)  # not looped: holds the last frame
        self.draw(page)
        self.assertEqual(BfTest.FramePixel(147, 150), GREEN)
        page.Play()  # looped now: wraps to the first frame
        page.Cycle(300)
        page.Cycle(800)
        self.draw(page)
        self.assertEqual(BfTest.FramePixel(102, 150), GREEN)
        self.assertIsNone(page.Stop())

    def test_transparent_background(self):
        page = DDraw.SwfPageNew(STEPS, 100, 100)
        self.draw(page, DDraw.OModeAlpha)
        self.assertEqual(BfTest.FramePixel(150, 120), GREY)
        self.assertEqual(BfTest.FramePixel(102, 150), GREEN)
        self.draw(page, DDraw.OModeCopy)
        self.assertEqual(BfTest.FramePixel(150, 120), 0xFFFFFF)

    def test_methods_after_free_do_nothing(self):
        page = DDraw.SwfPageNew(STEPS, 100, 100, 0.01)
        self.assertIsNone(page.Free())
        for call in (lambda: page.Play(1, 3), lambda: page.Cycle(100), page.Stop, page.Free):
            self.assertIsNone(call())
        self.draw(page)
        self.assertEqual(BfTest.FramePixel(102, 150), GREY)




class Hostile(unittest.TestCase):
    """Movies and arguments meant to hang or exhaust the player are refused
    at SwfPageNew with the empty ValueError; BRACKENFOLD_SWF_VERBOSE=1 says
    why on stderr."""

    def refused(self, name, *args, **kwargs):
        os.environ["BRACKENFOLD_SWF_VERBOSE"] = "1"
        try:
            with bftest.CapturedStderr(TMP) as err:
                with self.assertRaises(ValueError) as e:
                    DDraw.SwfPageNew(name, *args, **kwargs)
        finally:
            del os.environ["BRACKENFOLD_SWF_VERBOSE"]
        self.assertEqual(str(e.exception), "")
        self.assertEqual(err.text.count("\n"), 1, err.text)
        return err.text

    def test_hostile_movies(self):
        cases = [
            ("hostile_self", "sprite 2 contains itself"),
            ("hostile_nested", "objects (at most 65536)"),
            ("hostile_tints", "bitmap pixels (at most"),
        ]
        for movie, reason in cases:
            self.assertIn(reason, self.refused(os.path.join(DATA, movie), 100, 100), movie)

    def test_an_empty_file_is_a_damaged_movie(self):
        empty = os.path.join(TMP, "empty")
        open(empty + ".swf", "wb").close()
        self.assertIn("damaged movie", self.refused(empty, 100, 100))
        self.assertIn("movie not found", self.refused(os.path.join(TMP, "absent"), 100, 100))

    def test_out_of_range_sizes_and_frames(self):
        cases = [
            ((2**32 + 5, 5), {}, "page too large"),
            ((5, 2**32 + 5), {}, "page too large"),
            ((100, 100), {"ulFrom": 2**32 + 5}, "frame number out of range"),
            ((100, 100), {"ulTo": 2**64 + 3}, "frame number out of range"),
            ((100, 100), {"ulTo": -2**31 - 1}, "frame number out of range"),
        ]
        for args, kwargs, reason in cases:
            self.assertIn(reason, self.refused(STEPS, *args, **kwargs), (args, kwargs))
        # In range: the largest 32-bit frame and -1 both mean the last frame.
        for to in (2**32 - 1, -1):
            self.assertIsInstance(DDraw.SwfPageNew(STEPS, 10, 10, ulFrom=2**32 - 1, ulTo=to), DDraw.SwfPageType)
        with self.assertRaises(TypeError):
            DDraw.SwfPageNew(STEPS, 10, 10, ulFrom=1.5)


bftest.run(globals())
