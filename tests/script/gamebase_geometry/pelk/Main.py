"""GameBase geometry helpers through the real module: results for tables of
cases (ties, negative division, single-precision rounding, the documented
examples), the names the functions give in argument errors, the fast path
against the interpreter's own parser, and the spring settling exactly."""
import math
import struct
import unittest

import GameBase as G
import bftest


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


PI = f32(math.pi)
TWO_PI = f32(2 * math.pi)

# The name each function gives in argument errors: its own, except these.
ERROR_NAMES = {
    "RectSizeXGet": "RectWidthGet", "RectSizeYGet": "RectHeightGet", "VecBlockDiv": "VecBlockMult",
    "VecRotate90": "Rotate90", "VecRotate180": "Rotate180", "VecRotate270": "Rotate270",
    "Float2IntDown": "Float2IntNear", "F2ID": "Float2IntNear", "F2IN": "Float2IntNear", "F2IU": "Float2IntUp",
    "F2IC": "Float2IntChop", "FTD": "FloatTrimDown", "FTU": "FloatTrimUp", "FTN": "FloatTrimNear",
    "FTC": "FloatTrimChop", "FDD": "FloatDivDown", "FDU": "FloatDivUp", "FDN": "FloatDivNear",
    "FDC": "FloatDivChop",
}

ALL_NAMES = """
PntAdd PntSub PntMul PntDiv PntMulDiv PntBlockMul PntBlockDiv PntBlockMod PntBlockMulDiv PntIsZero PntIsSome
PntMax PntMin PntRotate90 PntRotate180 PntRotate270 PntByDir PntDirGet PntLenGet
RectAnd RectOr RectFitTo RectConerFitTo RectPntCheck RectIsEmpty RectWidthGet RectSizeXGet RectHeightGet
RectSizeYGet RectSizeGet RectCenterGet RectCenterXGet RectCenterYGet RectMove RectMoveX RectMoveY RectShrink
RectMakeCenterSize RectMakeConerSize RectPntDir8Get
FRectSizeXGet FRectSizeYGet FRectSizeGet FRectCenterXGet FRectCenterYGet FRectCenterGet FRectMoveX FRectMoveY
FRectMove FRectMult FRectShrink FRectPntCheck FRectMakeCenterSize FRectMakeConerSize
VecAdd VecSub VecAddVal VecSubVal VecMult VecDiv VecBlockMult VecBlockDiv VecDotProd VecProjTo VecSquaredGet
VecLenGet VecMakeUnit VecMakeLen VecRotate VecRotate90 VecRotate180 VecRotate270 VecPolar VecAngleGet
VecDirGet VecByDir VecToPnt VecFitRect
Float2IntNear F2IN Float2IntUp F2IU Float2IntDown F2ID F2IC
FloatTrimDown FTD FloatTrimUp FTU FloatTrimNear FTN FTC
FloatDivDown FDD FloatDivUp FDU FloatDivNear FDN FloatDivChop FDC
Trim SinCosStep ExpStiff StiffCalc
""".split()

ALIASES = [("RectWidthGet", "RectSizeXGet"), ("RectHeightGet", "RectSizeYGet"), ("Float2IntNear", "F2IN"),
           ("Float2IntUp", "F2IU"), ("Float2IntDown", "F2ID"), ("FloatTrimDown", "FTD"), ("FloatTrimUp", "FTU"),
           ("FloatTrimNear", "FTN"), ("FloatDivDown", "FDD"), ("FloatDivUp", "FDU"), ("FloatDivNear", "FDN"),
           ("FloatDivChop", "FDC")]


class Names(unittest.TestCase):
    def test_every_function_with_its_error_name_and_docstring(self):
        self.assertEqual(len(ALL_NAMES), 104)
        self.assertEqual(len(set(ALL_NAMES)), 104)
        for name in ALL_NAMES:
            fn = getattr(G, name)
            self.assertTrue(fn.__doc__.startswith(name + "("), name)
            with self.assertRaises(TypeError) as cm:
                fn()
            self.assertTrue(str(cm.exception).startswith(ERROR_NAMES.get(name, name) + "()"),
                            (name, str(cm.exception)))

    def test_short_names_compute_the_same(self):
        for long_name, short in ALIASES:
            args = ((3, 1, 8, 5),) if long_name.startswith("Rect") else (7.5, 2.0)[:1 if "2Int" in long_name else 2]
            self.assertEqual(getattr(G, long_name)(*args), getattr(G, short)(*args), short)


class Integers(unittest.TestCase):
    def test_points(self):
        cases = [
            (G.PntAdd, ((1, 2), (3, -4)), (4, -2)),
            (G.PntSub, ((1, 2), (3, -4)), (-2, 6)),
            (G.PntMul, ((3, -4), -2), (-6, 8)),
            (G.PntDiv, ((-7, 7), 2), (-3, 3)),
            (G.PntDiv, ((-2147483648, 9), -1), (-2147483648, -9)),
            (G.PntMulDiv, ((-3, 5), 3, 2), (-4, 7)),
            (G.PntMulDiv, ((65536, 1), 65536, 1), (0, 65536)),  # the product wraps in 32 bits
            (G.PntBlockMul, ((3, -4), (5, 6)), (15, -24)),
            (G.PntBlockDiv, ((-7, 7), (2, -2)), (-3, -3)),
            (G.PntBlockMod, ((-7, 7), (2, -2)), (-1, 1)),
            (G.PntBlockMod, ((-2147483648, 5), (-1, 3)), (0, 2)),
            (G.PntBlockMulDiv, ((3, -3), (5, 5), (2, 2)), (7, -7)),
            (G.PntIsZero, ((0, 0),), True),
            (G.PntIsZero, ((0, 1),), False),
            (G.PntIsSome, ((2, 3), (2, 3)), True),
            (G.PntIsSome, ((2, 3), (3, 2)), False),
            (G.PntMax, ((1, 5), (3, -2)), (3, 5)),
            (G.PntMin, ((1, 5), (3, -2)), (1, -2)),
            (G.PntRotate90, ((1, 0),), (0, -1)),
            (G.PntRotate180, ((1, -2),), (-1, 2)),
            (G.PntRotate270, ((1, 2),), (-2, 1)),
            (G.PntByDir, (6, 5), (5, 0)),
            (G.PntByDir, (1, 5), (0, -5)),
            (G.PntByDir, (0, 5), (-5, 0)),
            (G.PntByDir, (3, 5), (0, 5)),
            (G.PntDirGet, ((3, -3),), 2),
            (G.PntDirGet, ((3, -4),), 1),
            (G.PntDirGet, ((3, -4), True), 2),
            (G.PntDirGet, ((3, -4), 1), 2),
            (G.PntDirGet, ((0, 0),), 0),
            (G.PntDirGet, ((-1, 5),), 3),
            (G.PntDirGet, ((-2147483648, 5),), 0),
            (G.PntLenGet, ((3, 4),), 5.0),
            (G.PntLenGet, ((1, 1),), f32(math.sqrt(2))),
            (G.VecToPnt, ((2.5, -3.5),), (2, -4)),
            (G.VecToPnt, ((0.5, -0.5),), (0, 0)),
        ]
        for fn, args, want in cases:
            got = fn(*args)
            self.assertEqual(got, want, (fn.__name__, args))
            self.assertIs(type(got), type(want), (fn.__name__, args))

    def test_rectangles(self):
        cases = [
            (G.RectAnd, ((0, 0, 10, 10), (5, -5, 20, 8)), (5, 0, 10, 8)),
            (G.RectAnd, ((0, 0, 2, 2), (5, 5, 8, 8)), (5, 5, 2, 2)),  # empty, not special
            (G.RectOr, ((0, 0, 10, 10), (5, -5, 20, 8)), (0, -5, 20, 10)),
            (G.RectFitTo, ((-5, 2, 20, 30), (0, 0, 10, 10)), (0, 2, 10, 10)),
            (G.RectConerFitTo, ((-5, 2, 20, 30), (100, 200), (0, 0, 10, 10)), ((0, 2, 10, 10), (105, 200))),
            (G.RectConerFitTo, ((3, -4, 5, 5), (0, 0), (0, 0, 10, 10)), ((3, 0, 5, 5), (0, 4))),
            (G.RectPntCheck, ((0, 0, 10, 10), (10, 10)), False),
            (G.RectPntCheck, ((0, 0, 10, 10), (0, 9)), True),
            (G.RectIsEmpty, ((0, 0, 0, 5),), True),
            (G.RectIsEmpty, ((0, 0, 1, 1),), False),
            (G.RectWidthGet, ((-3, 1, 4, 9),), 7),
            (G.RectHeightGet, ((-3, 1, 4, 9),), 8),
            (G.RectSizeGet, ((-3, 1, 4, 9),), (7, 8)),
            (G.RectCenterGet, ((-3, -3, 0, 0),), (-1, -1)),
            (G.RectCenterXGet, ((-3, 0, 0, 0),), -1),
            (G.RectCenterYGet, ((0, 1, 0, 4),), 2),
            (G.RectMove, ((0, 0, 2, 3), (5, -1)), (5, -1, 7, 2)),
            (G.RectMoveX, ((0, 0, 2, 3), -4), (-4, 0, -2, 3)),
            (G.RectMoveY, ((0, 0, 2, 3), 4), (0, 4, 2, 7)),
            (G.RectShrink, ((0, 0, 10, 10), (1, 2)), (1, 2, 9, 8)),
            (G.RectMakeCenterSize, ((0, 0), (5, 5)), (-2, -2, 3, 3)),
            (G.RectMakeCenterSize, ((0, 0), (-5, 5)), (2, -2, -3, 3)),
            (G.RectMakeConerSize, ((1, 2), (3, 4)), (1, 2, 4, 6)),
            (G.RectPntDir8Get, ((0, 0, 10, 10), (10, 10)), (8, 10, 10)),
            (G.RectPntDir8Get, ((0, 0, 10, 10), (-3, -3)), (1, 0, 0)),
            (G.RectPntDir8Get, ((0, 0, 10, 10), (5, -3)), (2, 5, 0)),
            (G.RectPntDir8Get, ((0, 0, 10, 10), (13, -3)), (3, 10, 0)),
            (G.RectPntDir8Get, ((0, 0, 10, 10), (13, 5)), (4, 10, 5)),
            (G.RectPntDir8Get, ((0, 0, 10, 10), (13, 13)), (5, 10, 10)),
            (G.RectPntDir8Get, ((0, 0, 10, 10), (5, 13)), (6, 5, 10)),
            (G.RectPntDir8Get, ((0, 0, 10, 10), (-1, 13)), (7, 0, 10)),
            (G.RectPntDir8Get, ((0, 0, 10, 10), (-1, 5)), (0, 0, 5)),
        ]
        for fn, args, want in cases:
            self.assertEqual(fn(*args), want, (fn.__name__, args))

    def test_zero_divisors(self):
        for fn, args in ((G.PntDiv, ((1, 1), 0)), (G.PntMulDiv, ((1, 1), 2, 0)), (G.PntBlockDiv, ((1, 1), (1, 0))),
                         (G.PntBlockMod, ((1, 1), (0, 1))), (G.PntBlockMulDiv, ((1, 1), (1, 1), (0, 1)))):
            with self.assertRaises(ValueError) as cm:
                fn(*args)
            self.assertEqual(str(cm.exception), "divider are zero", fn.__name__)

    def test_values_wrap_to_32_bits(self):
        self.assertEqual(G.PntAdd((2147483647, 0), (1, 0)), (-2147483648, 0))
        self.assertEqual(G.PntAdd((2 ** 32 + 1, 0), (0, 0)), (1, 0))
        self.assertEqual(G.PntByDir(0, 2 ** 32 + 3), (-3, 0))
        self.assertEqual(G.RectWidthGet((-2147483648, 0, 2147483647, 0)), -1)


class Floats(unittest.TestCase):
    def test_single_precision_results(self):
        cases = [
            (G.VecAdd, ((0.1, 0), (0.2, 0)), (0.30000001192092896, 0.0)),
            (G.VecSub, ((1, 2), (0.5, 4)), (0.5, -2.0)),
            (G.VecAddVal, ((1, 2), 0.1), (f32(1.1), f32(2.1))),
            (G.VecSubVal, ((1, 2), 0.5), (0.5, 1.5)),
            (G.VecMult, ((1, -2), 0.1), (f32(0.1), f32(-0.2))),
            (G.VecDiv, ((3, 1), 3), (1.0, f32(1 / 3))),
            (G.VecDiv, ((1, 0), 0), (math.inf, math.nan)),
            (G.VecBlockMult, ((2, 3), (4, -5)), (8.0, -15.0)),
            (G.VecBlockDiv, ((1, 3), (3, 4)), (f32(1 / 3), 0.75)),
            (G.VecDotProd, ((1, 2), (3, 4)), 11.0),
            (G.VecProjTo, ((2, 0), (3, 4)), (3.0, 0.0)),
            (G.VecProjTo, ((0, 0), (3, 4)), (3.0, 4.0)),
            (G.VecSquaredGet, ((3, 4),), 25.0),
            (G.VecLenGet, ((3, 4),), 5.0),
            (G.VecMakeUnit, ((3, 4),), (f32(0.6), f32(0.8))),
            (G.VecMakeLen, ((3, 4), 10), (6.0, 8.0)),
            (G.VecRotate90, ((1, 0),), (0.0, -1.0)),
            (G.VecRotate180, ((1, -2),), (-1.0, 2.0)),
            (G.VecRotate270, ((1, 2),), (-2.0, 1.0)),
            (G.VecRotate, ((1, 0), 0), (1.0, 0.0)),
            (G.VecPolar, (2, 0), (0.0, 2.0)),
            (G.VecAngleGet, ((0, 1),), f32(math.pi / 2)),
            (G.VecAngleGet, ((-1, 0),), PI),
            (G.VecAngleGet, ((0, 0),), 0.0),
            (G.VecAngleGet, ((0.00005, 0),), 0.0),
            (G.VecAngleGet, ((1, 0),), TWO_PI),
            (G.VecAngleGet, ((0, -1),), f32(PI + f32(math.pi / 2))),
            (G.VecAngleGet, ((1, -1),), f32(TWO_PI - f32(math.pi / 4))),  # below the axis, inside (0, 2pi]
            (G.VecDirGet, ((3, -3),), 2),
            (G.VecDirGet, ((-3, -3),), 0),
            (G.VecDirGet, ((1, -4),), 1),
            (G.VecDirGet, ((1, 4),), 3),
            (G.VecByDir, (6, 1.5), (1.5, 0.0)),
            (G.VecByDir, (1, 1.5), (0.0, -1.5)),
            (G.VecFitRect, ((-5, 20), (0, 0, 10, 10)), (0.0, 9.0)),
            (G.VecFitRect, ((9.5, 3), (0, 0, 10, 10)), (9.0, 3.0)),
            (G.FRectSizeXGet, ((0.1, 0, 0.4, 1),), f32(f32(0.4) - f32(0.1))),
            (G.FRectSizeYGet, ((0, 1, 0, 3.5),), 2.5),
            (G.FRectSizeGet, ((0, 1, 2, 3.5),), (2.0, 2.5)),
            (G.FRectCenterXGet, ((1, 0, 2, 0),), 1.5),
            (G.FRectCenterYGet, ((0, -1, 0, 2),), 0.5),
            (G.FRectCenterGet, ((1, -1, 2, 2),), (1.5, 0.5)),
            (G.FRectMoveX, ((0, 0, 1, 1), 0.5), (0.5, 0.0, 1.5, 1.0)),
            (G.FRectMoveY, ((0, 0, 1, 1), 0.5), (0.0, 0.5, 1.0, 1.5)),
            (G.FRectMove, ((0, 0, 1, 1), (1, 2)), (1.0, 2.0, 2.0, 3.0)),
            (G.FRectMult, ((1, 2, 3, 4), 0.5), (0.5, 1.0, 1.5, 2.0)),
            (G.FRectShrink, ((0, 0, 10, 10), 1, 2), (1.0, 2.0, 9.0, 8.0)),
            (G.FRectPntCheck, ((0, 0, 1, 1), (0.5, 0.999)), True),
            (G.FRectPntCheck, ((0, 0, 1, 1), (1, 0.5)), False),
            (G.FRectMakeCenterSize, ((1, 1), (3, 1)), (-0.5, 0.5, 2.5, 1.5)),
            (G.FRectMakeConerSize, ((1, 1), (3, 0.1)), (1.0, 1.0, 4.0, f32(1.1))),
            (G.Trim, (5, 0, 3), 3.0),
            (G.Trim, (-5, 0, 3), 0.0),
            (G.Trim, (1, 4, 3), 3.0),
            (G.SinCosStep, (0, 1, 1, 0), (1.0, 0.0)),
            (G.ExpStiff, (10, 0, 0), 10.0),
            (G.ExpStiff, (1, 0, -1), f32(math.exp(-1))),
        ]
        for fn, args, want in cases:
            got = fn(*args)
            msg = (fn.__name__, args, got)
            if isinstance(want, tuple):
                self.assertEqual(len(got), len(want), msg)
                for g, w in zip(got, want):
                    self.assertIs(type(g), float, msg)
                    self.assertTrue(g == w or (math.isnan(g) and math.isnan(w)), msg)
            else:
                self.assertEqual(got, want, msg)
            self.assertEqual(type(got), type(want), msg)

    def test_rounding_directions_and_ties(self):
        rows = [  # value, near, up, down, chop
            (2.5, 2, 3, 2, 2), (3.5, 4, 4, 3, 3), (-2.5, -2, -2, -3, -2), (0.5, 0, 1, 0, 0),
            (-0.5, 0, 0, -1, 0), (-2.7, -3, -2, -3, -2), (-2.1, -2, -2, -3, -2), (7.0, 7, 7, 7, 7),
            (1e30, 2147483647, 2147483647, 2147483647, 2147483647),
            (-1e30, -2147483648, -2147483648, -2147483648, -2147483648),
            (math.inf, 2147483647, 2147483647, 2147483647, 2147483647), (math.nan, 0, 0, 0, 0),
        ]
        for value, near, up, down, chop in rows:
            self.assertEqual((G.Float2IntNear(value), G.Float2IntUp(value), G.Float2IntDown(value), G.F2IC(value)),
                             (near, up, down, chop), value)

    def test_trim_and_divide(self):
        cases = [
            (G.FloatTrimDown, (7.3, 2), 6.0), (G.FloatTrimUp, (7.3, 2), 8.0), (G.FloatTrimNear, (5, 2), 4.0),
            (G.FloatTrimNear, (7, 2), 8.0), (G.FTC, (-7.3, 2), -6.0), (G.FloatTrimUp, (-0.5, 1), 0.0),
            (G.FloatTrimDown, (0.75, 0.5), 0.5),
            (G.FloatDivNear, (7, 2), 4), (G.FloatDivNear, (5, 2), 2), (G.FloatDivNear, (-5, 2), -2),
            (G.FloatDivDown, (-7, 2), -4), (G.FloatDivUp, (-7, 2), -3), (G.FloatDivChop, (-7, 2), -3),
            (G.FloatDivDown, (1, 0), 2147483647), (G.FloatDivDown, (0, 0), 0),
        ]
        for fn, args, want in cases:
            got = fn(*args)
            self.assertEqual((got, math.copysign(1, got)), (want, math.copysign(1, want)), (fn.__name__, args))

    def test_empty_vectors(self):
        self.assertIsNone(G.VecMakeLen((0, 0), 5, None))
        sentinel = object()
        self.assertIs(G.VecMakeLen((0, 0), 5, sentinel), sentinel)
        for call in (lambda: G.VecMakeLen((0, 0), 5), lambda: G.VecMakeUnit((0, 0)),
                     lambda: G.VecMakeUnit((math.nan, 0))):
            with self.assertRaises(ValueError) as cm:
                call()
            self.assertEqual(str(cm.exception), "empty base vector")

    def test_rotation_turns_right_toward_up(self):
        x, y = G.VecRotate((1, 0), math.pi / 2)
        self.assertAlmostEqual(x, 0, places=6)
        self.assertEqual(y, -1.0)
        s, c = G.SinCosStep(math.sin(0.3), math.cos(0.3), math.sin(0.4), math.cos(0.4))
        self.assertAlmostEqual(s, math.sin(0.7), places=6)
        self.assertAlmostEqual(c, math.cos(0.7), places=6)


class Springs(unittest.TestCase):
    def test_at_rest_stays_on_target(self):
        self.assertEqual(G.StiffCalc(7.5, 7.5, 0, 16, 0.01, -0.005, 0.01, 100, 0.01), (7.5, 0.0))

    def test_damped_spring_settles_exactly(self):
        pos, vel = 0.0, 0.0
        for frame in range(2000):
            pos, vel = G.StiffCalc(40.0, pos, vel, 16, 0.02, -0.004, 0.05, 1000, 0.001)
            if (pos, vel) == (40.0, 0.0):
                break
        self.assertEqual((pos, vel), (40.0, 0.0))
        self.assertGreater(frame, 10)

    def test_limit_and_zero_frequency(self):
        pos, _ = G.StiffCalc(0, 500, 0, 1, 0.001, 0, 0, 20, 0)
        self.assertEqual(pos, 20.0)
        pos, vel = G.StiffCalc(0, 10, 2, 5, 0, 0, 0, 1000, 0)  # no stiffness: drifts with its velocity
        self.assertEqual((pos, vel), (20.0, 2.0))


class Arguments(unittest.TestCase):
    def test_sequences_and_number_kinds_the_parser_accepts(self):
        class Index:
            def __index__(self):
                return 4

        class Real:
            def __float__(self):
                return 0.5

        self.assertEqual(G.PntAdd([1, 2], (True, Index())), (2, 6))
        self.assertEqual(G.VecAdd([1, Real()], (0.5, 1)), (1.5, 1.5))
        self.assertEqual(G.VecMult((1, 1), 10 ** 20), (f32(1e20), f32(1e20)))
        self.assertEqual(G.PntByDir(-1, 1), (0, 1))  # unsigned arguments wrap like the interpreter's "k"

    def test_wrong_arguments_raise_the_interpreters_errors(self):
        cases = [
            (G.PntAdd, ((1, 2), (1.5, 2)), TypeError),
            (G.PntAdd, ((1, 2, 3), (1, 2)), TypeError),
            (G.PntAdd, ((1, 2),), TypeError),
            (G.PntAdd, ((1, 2), (1, 2), (1, 2)), TypeError),
            (G.PntAdd, ((2 ** 70, 0), (0, 0)), OverflowError),
            (G.VecAdd, (("a", 1), (1, 1)), TypeError),
            (G.VecAdd, ((10 ** 400, 1), (1, 1)), OverflowError),
            (G.PntDirGet, ((1, 2), 256), OverflowError),
            (G.PntDirGet, ((1, 2), 1, 2), TypeError),
            (G.VecMakeLen, ((1, 2), 1, None, 4), TypeError),
            (G.PntByDir, (1.0, 2), TypeError),
        ]
        for fn, args, kind in cases:
            with self.assertRaises(kind, msg=(fn.__name__, args)):
                fn(*args)
        with self.assertRaises(TypeError):
            G.PntAdd(p1=(1, 2), p2=(3, 4))


bftest.run(globals())
