"""Frames drawn through the display device on the headless backend (the
software renderer): fills in every fill mode, clip and transform state per
frame, a lost device and its recovery, frame capture files."""
import os
import unittest

import App
import BfTest
import DDraw
import bftest


def run_frames(renders):
    """Runs one frame per render callable, then stops the cycle."""
    bftest.run_frames(renders)


def background():
    DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(0x40, 0x40, 0x40))


class Drawing(unittest.TestCase):
    def setUp(self):
        self.assertTrue(App.GfxInit(0))

    def tearDown(self):
        App.GfxFInit()

    def test_renderer_is_software_on_headless(self):
        name, lost, fmt, _, _ = BfTest.GfxDeviceState()
        self.assertEqual((name, lost, fmt), ("soft", False, "A8R8G8B8"))

    def test_fill_modes(self):
        cases = [  # (mode, colour, expected over 0x404040)
            (DDraw.FModeCopy, DDraw.RGB(0x10, 0x20, 0x30), 0x102030),
            (DDraw.FModeAdd, DDraw.RGB(0x10, 0x20, 0x30), 0x506070),
            (DDraw.FModeMult, DDraw.RGB(0x80, 0x80, 0x80), 0x202020),
            (DDraw.FModeAlpha, DDraw.RGBA(0xFF, 0xFF, 0xFF, 1), 0x414141),
            (DDraw.FModeAlpha, DDraw.RGBA(0xFF, 0xFF, 0xFF, 0), 0x404040),
            (DDraw.FModeAdd, DDraw.RGB(0, 0, 0), 0x404040),
            (4, -1, 0x404040),
        ]

        def frame():
            background()
            for i, (mode, colour, _) in enumerate(cases):
                DDraw.RectFill(i * 50, 0, i * 50 + 40, 40, colour, mode)

        run_frames([frame])
        for i, (_, _, want) in enumerate(cases):
            self.assertEqual(BfTest.FramePixel(i * 50 + 20, 20), want, "case %d" % i)

    def test_clip_and_transform_apply_per_call(self):
        def frame():
            background()
            DDraw.ClipPush(100, 100, 200, 200)
            DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(255, 0, 0))
            DDraw.ClipPop()
            DDraw.TransMove(300, 0)
            DDraw.RectFill(0, 0, 10, 10, DDraw.RGB(0, 255, 0))
            DDraw.TransPush()  # left pushed: the next frame starts fresh

        run_frames([frame, frame])
        self.assertEqual(BfTest.FramePixel(150, 150), 0xFF0000)
        self.assertEqual(BfTest.FramePixel(99, 150), 0x404040)
        self.assertEqual(BfTest.FramePixel(200, 150), 0x404040)
        self.assertEqual(BfTest.FramePixel(305, 5), 0x00FF00)
        self.assertEqual(BfTest.FramePixel(5, 5), 0x404040)

    def test_lost_device_draws_nothing_then_recovers(self):
        def paint(c):
            return lambda: DDraw.RectFill(0, 0, 800, 600, c)

        run_frames([paint(DDraw.RGB(1, 1, 1))])
        # Three frame starts: two frames and the one that stops the cycle.
        BfTest.GfxDeviceLose(3)
        run_frames([paint(DDraw.RGB(2, 2, 2)), paint(DDraw.RGB(3, 3, 3))])
        self.assertEqual(BfTest.FramePixel(10, 10), 0x010101)
        self.assertTrue(BfTest.GfxDeviceState()[1])
        run_frames([paint(DDraw.RGB(4, 4, 4))])
        self.assertEqual(BfTest.FramePixel(10, 10), 0x040404)
        self.assertFalse(BfTest.GfxDeviceState()[1])

    def test_frame_save(self):
        run_frames([background])
        path = os.path.join(os.environ.get("BF_TEST_TMP", "."), "frame.png")
        self.assertTrue(BfTest.FrameSave(path))
        with open(path, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")


class Modes(unittest.TestCase):
    def test_full_screen_sixteen_bits_uses_dithered_textures(self):
        App.CfgFullScrSet(1, 16)
        try:
            self.assertTrue(App.GfxInit(1))
            self.assertEqual(BfTest.GfxDeviceState()[2], "A4R4G4B4")
            App.CfgFullScrSet(1, 32)
            self.assertEqual(BfTest.GfxDeviceState()[2], "A8R8G8B8")
            App.CfgFullScrSet(0)
            self.assertEqual(BfTest.GfxDeviceState()[2], "A8R8G8B8")
            self.assertFalse(BfTest.GfxDeviceState()[1])
        finally:
            App.GfxFInit()
            App.CfgFullScrSet(0, 32)

    def test_switching_modes_moves_the_window(self):
        App.CfgFullScrSet(0, 32)
        BfTest.DesktopSet(1280, 1024, 32)
        try:
            self.assertTrue(App.GfxInit(0))
            info = BfTest.WindowInfo()
            self.assertFalse(info["fullScreen"])
            self.assertEqual((info["width"], info["height"]), (800, 600))
            App.CfgFullScrSet(1)
            info = BfTest.WindowInfo()
            self.assertTrue(info["fullScreen"])
            self.assertEqual((info["x"], info["y"], info["width"], info["height"]),
                             (0, 0, 1280, 1024))
            App.CfgFullScrSet(0)
            info = BfTest.WindowInfo()
            self.assertFalse(info["fullScreen"])
            self.assertEqual((info["x"], info["y"], info["width"], info["height"]),
                             (240, 212, 800, 600))
        finally:
            App.GfxFInit()
            App.CfgFullScrSet(0, 32)


bftest.run(globals())
