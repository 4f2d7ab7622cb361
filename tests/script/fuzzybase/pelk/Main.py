"""FuzzyBase through the real module: lines and limited lines (float and
integer), curves over tuples and lists, step choices, the AND/OR operators
and every described message."""
import struct
import unittest

import FuzzyBase as F
import bftest


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


class Lines(unittest.TestCase):
    def test_values(self):
        cases = [
            (F.FFuncLimLine, (0, 10, 5, 0, 100), 50.0),
            (F.FFuncLimLine, (0, 10, -1, 0, 100), 0.0),
            (F.FFuncLimLine, (0, 10, 11, 0, 100), 100.0),
            (F.FFuncLimLine, (0, 10, 10, 0, 100), 100.0),
            (F.FFuncLimLine, (5, 5, 5, 1, 2), 1.0),  # degenerate: at or below xFrom
            (F.FFuncLimLine, (5, 5, 6, 1, 2), 2.0),
            (F.FFuncLine, (0, 10, 15, 0, 100), 150.0),
            (F.FFuncLine, (0, 3, 1, 0, 1), f32(1 / 3)),
            (F.FFuncLine, (0, 10, -5, 100, 0), 150.0),
            (F.FFuncLimLineI, (0, 10, 3, 0, 100), 30),
            (F.FFuncLimLineI, (0, 10, 0, 7, 100), 7),
            (F.FFuncLimLineI, (0, 10, 11, 7, 100), 100),
            (F.FFuncLimLineI, (0, 10, 10, 7, 100), 100),
            (F.FFuncLimLineI, (4, 4, 4, 7, 100), 7),
            (F.FFuncLineI, (0, 3, 1, 0, 10), 3),
            (F.FFuncLineI, (0, 3, -1, 0, 10), -3),  # toward zero
            (F.FFuncLineI, (0, 3, 5, 0, -10), -16),
            (F.FFuncLineI, (2, 2, 9, 5, 10), 5),  # degenerate line gives yFrom
        ]
        for fn, args, want in cases:
            got = fn(*args)
            self.assertEqual(got, want, (fn.__name__, args))
            self.assertIs(type(got), type(want), (fn.__name__, args))

    def test_bad_ranges_and_argument_names(self):
        for fn, args, message in ((F.FFuncLimLine, (10, 0, 5, 0, 100), "not valid base range - should be fXFrom <= fXTo"),
                                  (F.FFuncLimLineI, (10, 0, 5, 0, 100), "not valid x range - should be lXFrom <= lXTo")):
            with self.assertRaises(ValueError) as cm:
                fn(*args)
            self.assertEqual(str(cm.exception), message)
        for fn, name in ((F.FFuncLine, "FFuncLine"), (F.FFuncLimLine, "FFuncLimLine"), (F.FFuncLineI, "FFuncLimLine"),
                         (F.FFuncLimLineI, "FFuncLimLine"), (F.FFunc, "FFunc"), (F.FFuncStep, "FFuncStep")):
            with self.assertRaises(TypeError) as cm:
                fn()
            self.assertTrue(str(cm.exception).startswith(name + "()"), str(cm.exception))
        with self.assertRaises(TypeError):
            F.FFuncLineI(0, 1, 0.5, 0, 1)


class Curves(unittest.TestCase):
    def test_piecewise_linear(self):
        for curve in (((0, 0), (10, 100)), [(0, 0), (10, 100)], [[0, 0], [10.0, 100]]):
            self.assertEqual([F.FFunc(x, curve) for x in (5, -1, 20, 10, 0)], [50.0, 0.0, 100.0, 100.0, 0.0])
        curve = ((0, 1), (1, 0.5), (3, 0.5), (4, 0))
        self.assertEqual([F.FFunc(x, curve) for x in (-1, 0.5, 2, 3.5, 9)], [1.0, 0.75, 0.5, 0.25, 0.0])
        self.assertEqual(F.FFunc(7, ((2, 0.25),)), 0.25)
        # Points after the matching interval are never read.
        self.assertEqual(F.FFunc(1, ((0, 0), (2, 1), "not a point")), 0.5)

    def test_steps(self):
        a, b, c = object(), object(), object()
        for curve in (((0, a), (3, b), (7, c)), [(0, a), (3, b), (7, c)]):
            self.assertEqual([F.FFuncStep(x, curve) for x in (5, 1, 9, -4, 3, 7)], [b, a, c, a, b, c])
        self.assertIs(F.FFuncStep(100, ((5, a),)), a)

    def test_messages(self):
        cases = [
            (F.FFunc, (1, ()), ValueError, "func tuple are empty"),
            (F.FFunc, (1, []), ValueError, "func list are empty"),
            (F.FFunc, (1, 5), ValueError, "func should be list or tuple"),
            (F.FFuncStep, (1, ()), ValueError, "func list are empty"),
            (F.FFuncStep, (1, []), ValueError, "func list are empty"),
            (F.FFuncStep, (1, {}), ValueError, "func should be list or tuple"),
        ]
        for fn, args, kind, message in cases:
            with self.assertRaises(kind) as cm:
                fn(*args)
            self.assertEqual(str(cm.exception), message)
        for fn, curve in ((F.FFunc, ((0, 0), (1,))), (F.FFunc, (5,)), (F.FFunc, (("a", 1),)),
                          (F.FFuncStep, ((0, 1), 7))):
            with self.assertRaises(TypeError):
                fn(0.5, curve)

    def test_list_shrinking_while_read(self):
        curve = []

        class Shrinker:
            def __float__(self):
                curve.clear()
                return 0.0

        curve.extend([(0, 0), (Shrinker(), 1), (5, 5)])
        with self.assertRaises(RuntimeError) as cm:
            F.FFunc(3, curve)
        self.assertEqual(str(cm.exception), "func list changed size")


class Operators(unittest.TestCase):
    def test_and_or(self):
        self.assertEqual(F.FOperAnd(0.5, 0.25, 0.75), 0.25)
        self.assertEqual(F.FOperOr(0.5, 0.25, 0.75), 0.75)
        self.assertEqual(F.FOperAnd(0.1), f32(0.1))
        self.assertEqual((F.FOperAnd(), F.FOperOr()), (1.0, 0.0))

    def test_non_float_items(self):
        for fn in (F.FOperAnd, F.FOperOr):
            with self.assertRaises(ValueError) as cm:
                fn(0.5, 1.0, 1, "x")
            self.assertEqual(str(cm.exception), "item '2' not float")
            with self.assertRaises(TypeError):
                fn(0.5, x=1.0)


bftest.run(globals())
