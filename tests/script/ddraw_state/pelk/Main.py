"""DDraw's module-level drawing state: screen size, colours, modes, the
transform and clip stacks and their argument rules."""
import math
import unittest

import bftest
import DDraw


class Constants(unittest.TestCase):
    def test_screen_and_modes(self):
        self.assertEqual((DDraw.ulScrSizeX, DDraw.ulScrSizeY), (800, 600))
        self.assertEqual([DDraw.FModeCopy, DDraw.FModeAdd, DDraw.FModeMult, DDraw.FModeAlpha],
                         [0, 1, 2, 3])
        self.assertEqual((DDraw.OModeCopy, DDraw.OModeAlpha, DDraw.OModeValMultAdd), (0, 1, 14))


class Colours(unittest.TestCase):
    def test_packing_as_signed_32_bits(self):
        cases = [
            (DDraw.RGB(255, 255, 255), -1),
            (DDraw.RGB(1, 2, 3), 0xFF010203 - (1 << 32)),
            (DDraw.RGBA(1, 2, 3, 0), 0x010203),
            (DDraw.RGBA(0x10, 0x20, 0x30, 0x7F), 0x7F102030),
            (DDraw.RGBA(0, 0, 0, 0x80), -0x80000000),
        ]
        for got, want in cases:
            self.assertEqual(got, want)

    def test_argument_errors(self):
        with self.assertRaises(TypeError):
            DDraw.RGB(1, 2)
        with self.assertRaises(OverflowError):
            DDraw.RGB(256, 0, 0)
        with self.assertRaisesRegex(TypeError, "RGB"):
            DDraw.RGBA(1, 2, 3)


class Stacks(unittest.TestCase):
    def test_trans_pop_only_above_depth_one(self):
        DDraw.TransFlushAll()
        self.assertFalse(DDraw.TransPop())
        DDraw.TransPush()
        self.assertTrue(DDraw.TransPop())
        DDraw.TransMove(5, 5, 0, 1)  # pushes first
        self.assertTrue(DDraw.TransPop())
        self.assertFalse(DDraw.TransPop())

    def test_every_transform_takes_set_and_push(self):
        calls = [
            (DDraw.TransMove, (1.0, 2.0)), (DDraw.TransUScale, (2.0,)),
            (DDraw.TransUScaleBased, (2.0, 1.0, 1.0)), (DDraw.TransScale, (2.0, 3.0)),
            (DDraw.TransScaleBased, (2.0, 3.0, 1.0, 1.0)), (DDraw.TransRot, (math.pi,)),
            (DDraw.TransRotBased, (1.0, 5.0, 5.0)), (DDraw.TransRot2, (0.0, 1.0)),
            (DDraw.TransRot2Based, (1.0, 0.0, 3.0, 3.0)),
        ]
        for fn, args in calls:
            DDraw.TransFlushAll()
            self.assertIsNone(fn(*args))
            self.assertIsNone(fn(*(args + (1,))))
            self.assertIsNone(fn(*(args + (0, 1))))
            self.assertTrue(DDraw.TransPop())
            self.assertFalse(DDraw.TransPop())
            with self.assertRaisesRegex(TypeError, fn.__name__):
                fn()
        DDraw.TransIdentity()

    def test_clip_stack(self):
        DDraw.ClipFlushAll()
        self.assertFalse(DDraw.ClipPop())
        DDraw.ClipPush(-50, -50, 900, 700)
        DDraw.ClipPush(10, 10, 20, 20)
        self.assertTrue(DDraw.ClipPop())
        self.assertTrue(DDraw.ClipPop())
        self.assertFalse(DDraw.ClipPop())
        with self.assertRaisesRegex(TypeError, "ClipPush"):
            DDraw.ClipPush(1, 2, 3)

    def test_rect_fill_without_a_device_draws_nothing(self):
        self.assertIsNone(DDraw.RectFill(0, 0, 10, 10, DDraw.RGB(1, 2, 3)))
        self.assertIsNone(DDraw.RectFill(0, 0, 10, 10, -1, DDraw.FModeAlpha))
        with self.assertRaisesRegex(TypeError, "RectFill"):
            DDraw.RectFill(0, 0, 10, 10)


bftest.run(globals())
