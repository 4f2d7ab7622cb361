"""Hostile numbers from a script, module by module: reversed, huge,
negative, not-a-number and infinite coordinates, sizes and counts. Every
call either draws (or plays) what can be seen or heard, or raises a clear
error; none crashes, hangs or corrupts memory (this test runs in the
sanitizer build)."""
import array
import math
import os
import unittest

import App
import BfTest
import CustImg
import DDraw
import DSound
import FuzzyBase
import GameBase
import SoundMod
import StrHost
import bftest

NAN, INF = math.nan, math.inf
BIG = 3.0e38  # near the largest single-precision float
HOSTILE_FLOATS = [NAN, INF, -INF, BIG, -BIG, 1e30, -1e30]
BACKGROUND = 0x404040


def run_frames(renders):
    """Runs one frame per render callable, then stops the cycle."""
    bftest.run_frames(renders)


def background():
    DDraw.TransFlushAll()
    DDraw.ClipFlushAll()
    DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(0x40, 0x40, 0x40))


class Drawing(unittest.TestCase):
    def setUp(self):
        self.assertTrue(App.GfxInit(0))
        self.strip = DDraw.PageNew("Strip")
        self.font = DDraw.PageNew("Font")

    def tearDown(self):
        DDraw.TransFlushAll()
        DDraw.ClipFlushAll()
        App.GfxFInit()

    def test_hostile_page_calls_return_quietly(self):
        p, f = self.strip, self.font
        calls = []
        for v in HOSTILE_FLOATS:
            calls += [
                (p.RectOut, (v, 0, 10, 10)), (p.RectOut, (0, v, v, 10)), (p.RectOut, (-v, -v, v, v)),
                (p.RectOutSize, (0, 0, v, v)), (p.RectOutSize, (v, v, 10, 10)),
                (p.RectOutRect, ((v, v, -v, -v), (0, 0))),
                (p.AnimOut, (0, v, v)), (p.TileOutX, (0, v, 0, -v)), (p.TileOutX, (0, -v, v, v)),
                (p.TileOutX, (0, 0, 10, 800, v)), (p.TileOutY, (0, v, -v, v)), (p.TileOutY, (0, 5, 0, 600, v)),
                (p.TileOutXY, (0, -v, -v, v, v)), (p.TileOutXY, (0, 0, 0, 800, 600, v, v)),
                (p.TileOutXY, (0, v, v, v, v, -v, -v)),
                (f.TextOutLeft, ("hostile", v, v)), (f.TextOutCenter, ("hostile", v, 10)),
                (f.TextOutRight, ("hostile", 10, v)), (f.TextOutStepGet, ("hostile", v, v)),
                (f.TextOutRectGet, ("hostile", v, v)), (f.TextCharInfoGet, ("h", v, v)),
                (f.TextPosGet, ("hostile", v, v, -1)),
                (DDraw.RectFill, (v, v, -v, -v, DDraw.RGB(1, 2, 3))),
                (DDraw.RectFill, (0, 0, v, 10, DDraw.RGB(1, 2, 3))),
            ]
        calls += [
            (p.RectOut, (10, 10, 0, 0)),  # reversed
            (p.RectOut, (0, 0, 10, 10, -2 ** 31, 2 ** 31 - 1)),  # source far outside the image
            (p.RectOutSize, (0, 0, -10, -10)),
            (p.TileOutX, (0, 800, 0, 0)), (p.TileOutX, (0, 0, 0, 800, -16)),  # gap cancels the width
            (p.TileOutX, (0, 0, 0, 800, -15.99999)), (p.TileOutY, (0, 0, 600, 0)),
            (p.TileOutXY, (0, 0, 0, 800, 600, -16, -8)),
            (f.TextOutLeft, ("W" * 200000, 0, 300)), (f.TextOutRectGet, ("W" * 200000,)),
            (f.TextPosGet, ("W" * 200000, 0, 0, 2 ** 31 - 1)),
            (DDraw.ClipPush, (500, 500, 100, 100)), (p.RectOut, (0, 0, 800, 600)), (DDraw.ClipPop, ()),
            (DDraw.ClipPush, (-2 ** 40, -2 ** 40, 2 ** 40, 2 ** 40)), (DDraw.ClipPop, ()),
        ]
        for v in HOSTILE_FLOATS:
            calls += [
                (DDraw.TransMove, (v, v, 0, 1)), (p.TileOutXY, (0, -1e9, -1e9, 1e9, 1e9)), (DDraw.TransPop, ()),
                (DDraw.TransUScale, (v, 0, 1)), (p.TileOutX, (0, -1e9, 0, 1e9)), (p.RectOut, (0, 0, 16, 8)),
                (DDraw.TransPop, ()),
                (DDraw.TransRot, (v, 0, 1)), (p.TileOutY, (0, 0, -1e9, 1e9)), (DDraw.TransPop, ()),
                (DDraw.TransScale, (0, 1, 0, 1)), (p.TileOutXY, (0, -BIG, -BIG, BIG, BIG)), (DDraw.TransPop, ()),
            ]
        done = []

        def frame():
            background()
            for fn, args in calls:
                fn(*args)
            done.append(True)

        run_frames([frame])
        self.assertEqual(done, [True])

    def test_a_reversed_clip_shows_nothing(self):
        def frame():
            background()
            DDraw.ClipPush(500, 400, 100, 100)
            DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(0xFF, 0, 0))
            self.strip.TileOutXY(0, 0, 0, 800, 600)
            DDraw.ClipPop()

        run_frames([frame])
        for x, y in [(0, 0), (100, 100), (300, 250), (499, 399), (799, 599)]:
            self.assertEqual(BfTest.FramePixel(x, y), BACKGROUND)

    def test_tiles_of_a_huge_extent_line_up_with_near_ones(self):
        # Copies start at 5 + 16k either way; the far start is stepped over
        # in one jump and the far end never walked. The pictures must be
        # the same to the last pixel.
        s = self.strip
        cases = [  # (draw with a huge extent, draw with a near one)
            (lambda: s.TileOutX(0, 5 - 16 * 10 ** 6, 100, 1e9), lambda: s.TileOutX(0, 5 - 32, 100, 900)),
            (lambda: s.TileOutX(0, 5 - 16 * 10 ** 6, 100, 3e38, 0.0), lambda: s.TileOutX(0, 5 - 32, 100, 900)),
            (lambda: s.TileOutY(0, 300, 7 - 8 * 10 ** 6, 1e9, 0), lambda: s.TileOutY(0, 300, 7 - 16, 700, 0)),
            (lambda: s.TileOutXY(0, 5 - 32 * 2 ** 19, 7 - 8 * 10 ** 6, 1e9, 1e9, 16, 0),
             lambda: s.TileOutXY(0, 5 - 64, 7 - 16, 900, 700, 16, 0)),
            # Through a transform: scaled by 2 and moved, the visible box is
            # mapped back before the walk.
            (lambda: (DDraw.TransUScale(2, 0, 1), DDraw.TransMove(-13, 0),
                      s.TileOutX(0, 3 - 16 * 10 ** 6, 50, 1e9), DDraw.TransFlushAll()),
             lambda: (DDraw.TransUScale(2, 0, 1), DDraw.TransMove(-13, 0),
                      s.TileOutX(0, 3 - 16 * 4, 50, 500), DDraw.TransFlushAll())),
            (lambda: (DDraw.TransRot(0.5, 0, 1), s.TileOutXY(0, -1e7, -1e7, 1e7, 1e7), DDraw.TransFlushAll()),
             lambda: (DDraw.TransRot(0.5, 0, 1), s.TileOutXY(0, -1600, -1600, 1600, 1600), DDraw.TransFlushAll())),
            # Under a clip rectangle the walk covers the clip only.
            (lambda: (DDraw.ClipPush(200, 0, 260, 600), s.TileOutX(0, 1 - 16 * 2 ** 20, 20, 1e10), DDraw.ClipPop()),
             lambda: (DDraw.ClipPush(200, 0, 260, 600), s.TileOutX(0, 1, 20, 800), DDraw.ClipPop())),
        ]
        tmp = os.environ["BF_TEST_TMP"]

        def saved(name):
            path = os.path.join(tmp, name + ".png")
            self.assertTrue(BfTest.FrameSave(path))
            with open(path, "rb") as f:
                return f.read()

        pictures = {}
        frames = [background, lambda: pictures.__setitem__("empty", saved("empty"))]
        for i, (far, near) in enumerate(cases):
            frames += [lambda far=far: (background(), far()),
                       lambda i=i: pictures.__setitem__(("far", i), saved("far"))]
            frames += [lambda near=near: (background(), near()),
                       lambda i=i: pictures.__setitem__(("near", i), saved("near"))]
        run_frames(frames)
        for i in range(len(cases)):
            self.assertEqual(pictures[("far", i)], pictures[("near", i)], i)
            self.assertNotEqual(pictures[("far", i)], pictures["empty"], i)

    def test_anim_list_items_must_be_tuples(self):
        p = self.strip
        for bad in [[5], [None], [[0, 1.0, 2.0]], ["abc"]]:
            with self.assertRaisesRegex(TypeError, "anim list item 0 must be a \\(frame, x, y\\) tuple"):
                p.AnimListOutEx(bad)
            with self.assertRaisesRegex(TypeError, "anim list item 0 must be a \\(frame, x, y\\) tuple"):
                p.AnimListExPntCheck(bad, 0, 0)
        with self.assertRaises(TypeError):
            p.AnimListOutEx([(0, 1.0)])
        self.assertIsNone(p.AnimListOutEx([(0, NAN, INF), (0, -BIG, BIG)]))
        self.assertIsNone(p.AnimListOutEx([(0, 0.0, 0.0)] * 3, lFromInd=-2 ** 31, lToInd=2 ** 31 - 1))


class CustomImages(unittest.TestCase):
    RED, BLUE = 0xFF0000FF, 0x0000FFFF

    def setUp(self):
        self.assertTrue(App.GfxInit(0))

    def tearDown(self):
        App.GfxFInit()

    def drawn(self, img):
        """The 8 x 8 image drawn at (100, 100): its pixels as 0xRRGGBB."""
        out = []
        run_frames([lambda: (background(), img.Ready(), img.RectOut(100, 100, 108, 108, 0, 0, DDraw.OModeCopy)),
                    lambda: out.extend(BfTest.FramePixel(100 + x, 100 + y) for y in range(8) for x in range(8))])
        return out

    def test_32_bit_image(self):
        img = DDraw.CustImgType(8, 8)
        img.ImgFill(0, 0, 8, 8, self.RED)
        # Edges are 32-bit: 2 ** 31 stands for -2 ** 31, 2 ** 32 - 1 for -1.
        for l, t, r, b in [(6, 0, 2, 8), (0, 6, 8, 2), (8, 8, 0, 0), (2 ** 31 - 1, 0, 2 ** 31, 8),
                           (0, 2 ** 31 - 1, 8, 2 ** 31), (4, 0, 2 ** 32 - 1, 8)]:
            img.ImgFill(l, t, r, b, self.BLUE)  # reversed: left (top) past right (bottom)
        self.assertEqual(set(self.drawn(img)), {0xFF0000})
        strip = DDraw.PageNew("Strip")
        idx = DDraw.PageNew("Idx")
        for args in [(7, 7, 0, 0, 0, 0, 1), (0, 0, 8, 8, 2 ** 32 - 1, 2 ** 32 - 1, 0),
                     (2 ** 31, 0, 2 ** 31 + 8, 8, 0, 0, 0)]:
            img.ImgOut(idx, *args)
            img.ImgOut(strip, *args)
        for x, y in [(2 ** 31, 0), (2 ** 32 - 8, 2 ** 32 - 8), (0, 2 ** 31 - 1)]:
            img.ImgSeqOut(strip, x, y, 0, 1)
        for v in HOSTILE_FLOATS:
            img.RectOut(v, v, -v, -v)
            img.RectOut(0, 0, v, v, -2 ** 31, 2 ** 31 - 1)
        for w, h in [(-1, 8), (8, -1), (16385, 1), (2 ** 40, 2 ** 40)]:
            with self.assertRaises((ValueError, OverflowError)):
                img.Create(w, h)
        # Without pixels (a side of zero, or freed) every call does nothing.
        for empty in (DDraw.CustImgType(0, 8), DDraw.CustImgType(8, 0), DDraw.CustImgType(0, 0)):
            empty.ImgFill(0, 0, 8, 8, self.RED)
            empty.ImgFill(8, 8, 0, 0, self.RED)
            empty.ImgOut(idx, 0, 0, 8, 8, 0, 0, 0)
            empty.Ready()
            empty.RectOut(0, 0, 8, 8)
        img.Free()
        img.ImgFill(0, 0, 8, 8, self.RED)
        img.Ready()

    def test_24_bit_image(self):
        img = CustImg.ImgType(4, 2)
        img.RectFill(0, 0, 4, 2, 0x10203000)
        for l, t, r, b in [(3, 0, 1, 2), (0, 2, 4, 0), (-1, -1, -5, -5), (2 ** 31 - 1, 0, -2 ** 31, 2),
                           (-2 ** 31, -2 ** 31, -2 ** 31 + 1, 2 ** 31 - 1)]:
            img.RectFill(l, t, r, b, 0xFFFFFF00)
        path = os.path.join(os.environ["BF_TEST_TMP"], "hostile.bmp")
        img.SaveBMP(path)
        with open(path, "rb") as f:
            data = f.read()
        self.assertEqual(data[54:54 + 12], bytes([0x30, 0x20, 0x10] * 4))
        idx = DDraw.PageNew("Strip")
        for x, y in [(2 ** 31 - 1, 0), (-2 ** 31, -2 ** 31), (0, 2 ** 31 - 1)]:
            img.AnimOut(idx, 0, x, y)
        for w, h in [(-1, 2), (2, -1), (16385, 1)]:
            with self.assertRaises(ValueError):
                img.Make(w, h)
        for w, h in [(2 ** 70, 1), (1, -2 ** 70)]:
            with self.assertRaises(OverflowError):
                img.Make(w, h)
        empty = CustImg.ImgType()
        empty.RectFill(0, 0, 10, 10, 0)
        empty.AnimOut(idx, 0)


class Random(unittest.TestCase):
    def test_counts_and_ranges(self):
        rng = App.RandType()
        items = list(range(10))
        for count in [-1, -2 ** 31, 2 ** 32, 2 ** 62]:
            with self.assertRaisesRegex(ValueError, "swap count not valid"):
                rng.ListSwap(items, count)
        with self.assertRaises(OverflowError):
            rng.ListSwap(items, 2 ** 64)
        self.assertEqual(sorted(items), list(range(10)))
        rng.ListSwap(items, 3)
        self.assertEqual(sorted(items), list(range(10)))
        for a, b in [(-2 ** 31, 2 ** 31 - 1), (2 ** 31 - 1, -2 ** 31), (5, 5)]:
            self.assertTrue(min(a, b) <= rng.Range(a, b) <= max(a, b))
        for v in HOSTILE_FLOATS:
            self.assertIsInstance(rng.FRange(v, -v), float)
            self.assertIsInstance(rng.FLim(v), float)
        self.assertIn(rng.Lim(-2 ** 31), range(0, 2 ** 32))
        self.assertIsInstance(rng.Prob(2 ** 32 - 1, 0), bool)


class Sound(unittest.TestCase):
    def setUp(self):
        self.assertIs(App.SndInit(), True)

    def test_buffers_and_streams(self):
        b = DSound.BuffMake("Click", 2)
        for v in HOSTILE_FLOATS + [0.0, -1.0]:
            b.Play(v)
            b.PlayPanF(v, -v, v)
            BfTest.AudioRender(2000)
        for l, r in [(-1, -1), (2 ** 31 - 1, -2 ** 31), (0, 2 ** 31 - 1)]:
            b.PlayPan(l, r)
            BfTest.AudioRender(2000)
        for voices in [0, -1, 2 ** 31 - 1, -2 ** 31]:
            with self.assertRaisesRegex(ValueError, "can't init buff"):
                DSound.BuffMake("Click", voices)
        s = DSound.StreamMake("Music")
        for v in HOSTILE_FLOATS:
            s.Play(1, v)
            BfTest.AudioRender(2000)
        s.Stop()
        b.Free()

    def test_tracker(self):
        m = SoundMod.ModType("Song")
        for position in [-1, -2 ** 31, 2 ** 31 - 1]:
            m.Start(1, 1.0, position)
            BfTest.AudioRender(2000)
        for v in HOSTILE_FLOATS + [0.0, -1.0]:
            m.VolSet(v)
            BfTest.AudioRender(2000)
            m.SpeedSet(v)
            BfTest.AudioRender(2000)
            m.Start(1, v)
            BfTest.AudioRender(2000)
        m.VolSet(1.0)
        m.SpeedSet(1.0)
        m.Start()
        a = array.array("h")
        a.frombytes(BfTest.AudioRender(22050))
        self.assertGreater(max(abs(s) for s in a), 1000)  # it plays on
        m.Close()


def world_of(sx, sy):
    return GameBase.WorldListType(sx, sy, 16.0, 16.0, 0.0, 0.0, 0, 0, 0, 0, 0, 0, 0, 0, 0.0, 0.0)


class GameFramework(unittest.TestCase):
    def test_containers_and_worlds(self):
        for sx, sy in [(2 ** 32, 1), (65536, 65536), (1, 2 ** 32), (2 ** 22 + 1, 1), (-1, 4)]:
            with self.assertRaisesRegex(ValueError, "world size not valid"):
                world_of(sx, sy)
        world = world_of(4, 4)
        for x, y in [(-1, -1), (2 ** 31 - 1, -2 ** 31), (2 ** 32 - 1, 2 ** 32 - 1)]:
            world.Scr2Cell(x, y)
            world.Scr2CellF(x, y)
        grid = GameBase.Array2DType(4, 4)
        for x0, y0, x1, y1 in [(4, 4, 0, 0), (-2 ** 31, -2 ** 31, 2 ** 31 - 1, 2 ** 31 - 1), (3, 0, 1, 4)]:
            with self.assertRaisesRegex(ValueError, "not valid ranges"):
                grid.ObjRgnCalc(x0, y0, x1, y1)
        self.assertEqual(grid.ObjRgnCalc(0, 0, 4, 4), 0)
        for x, y in [(-1, 0), (4, 0), (0, 2 ** 31 - 1)]:
            self.assertIsNone(grid.ObjGet(x, y, None))
        flags = GameBase.FlagArray(3, 3)
        for x, y in [(-1, 0), (3, 3), (2 ** 31 - 1, 0)]:
            self.assertEqual(flags.Get(x, y, "out"), "out")

    def test_fuzzy_lines(self):
        for v in HOSTILE_FLOATS:
            self.assertIsInstance(FuzzyBase.FFuncLine(0.0, v, v, 0.0, v), float)
            self.assertIsInstance(FuzzyBase.FFuncLimLine(0.0, 1.0, v, 0.0, 1.0), float)
            self.assertIsInstance(FuzzyBase.FFunc(v, ((0.0, 0.0), (1.0, 1.0))), float)
            self.assertIsNotNone(FuzzyBase.FFuncStep(v, ((0.0, "a"), (1.0, "b"))))
        for a, b in [(-2 ** 31, 2 ** 31 - 1), (2 ** 31 - 1, -2 ** 31)]:
            self.assertIsInstance(FuzzyBase.FFuncLineI(a, b, 0, b, a), int)
            self.assertIsInstance(FuzzyBase.FFuncLineI(0, -1, a, -2 ** 31, 2 ** 31 - 1), int)

    def test_strings(self):
        StrHost.ModInit("strings.bin")
        for n in [-1, StrHost.LangNumb(), 2 ** 31 - 1, -2 ** 31]:
            with self.assertRaises(ValueError):
                StrHost.LangNameGet(n)
        with self.assertRaises(OverflowError):
            StrHost.LangNameGet(2 ** 40)


bftest.run(globals())
