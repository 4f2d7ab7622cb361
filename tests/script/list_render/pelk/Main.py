"""Object lists drawn by ListRenderPlain on the headless backend (the software
renderer): list order, hidden and killed objects, animation positions,
spring offsets and the (dx, dy) shift, the DInds shadow pass, OEvOnRender
calls that change the list, and character layers of a font page."""
import unittest

import App
import BfTest
import DDraw
import GameBase
import bftest
from GameBase import ObjBaseType, ObjListType

BACK = 0x404040


def colour(frame):
    # The top-left pixel of tile frame t0..t4 of the generated rgb page.
    sx, sy = ((0, 0), (4, 0), (8, 0), (12, 0), (0, 4))[frame]
    return (8 * sx) << 16 | (8 * sy) << 8 | 128


def run_frames(renders):
    """Runs one frame per render callable (after a grey fill), then stops."""
    bftest.run_frames(renders, DDraw.RGB(0x40, 0x40, 0x40))


class ListRenderPlain(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.page = DDraw.PageNew("Tiles")
        cls.font = DDraw.PageNew("Font")
        cls.tiles = [cls.page.AnimMake(["t%d" % i])[0] for i in range(5)]
        cls.run4 = cls.page.AnimMake(["t0", "t1", "t2", "t3"])

    @classmethod
    def tearDownClass(cls):
        cls.page.Free()
        cls.font.Free()

    def setUp(self):
        self.assertTrue(App.GfxInit(0))

    def tearDown(self):
        App.GfxFInit()

    def make(self, lst, x, y, inds, page=None, **attrs):
        o = ObjBaseType()
        o.fX, o.fY, o.APage, o.AInds, o.AMode = x, y, page or self.page, inds, DDraw.OModeCopy
        for k, v in attrs.items():
            setattr(o, k, v)
        lst.ObjAdd(o)
        return o

    def test_order_skips_positions_and_shift(self):
        lst = ObjListType()
        t = self.tiles
        self.make(lst, 100, 100, t[0])
        self.make(lst, 100, 100, t[1])                   # later in the list: on top
        self.make(lst, 100, 100, t[2]).StateHide()
        self.make(lst, 100, 100, t[3]).StateKill()
        self.make(lst, 200, 100, None)                    # no animation: nothing drawn
        self.make(lst, 300, 100, t[4])                    # an integer frame number
        self.make(lst, 400, 100, self.run4, fAInd=2.9)    # rounded down: t2
        self.make(lst, 500, 100, self.run4, fAInd=-0.4)   # floor -1 wraps to the last: t3
        self.make(lst, 600, 100, 7)                       # no such frame: nothing drawn
        self.make(lst, 100.75, 199.5, t[0]).StiffSetPos(3.5, -2.5)  # (104.25, 197) down
        self.make(lst, -0.5, 300, t[1])                   # floor(-0.5) = -1
        run_frames([lambda: lst.ListRenderPlain(0, 5, -3)])
        cases = [  # (x, y, expected) with the shift (5, -3) included
            (105, 97, colour(1)), (205, 97, BACK), (305, 97, colour(4)), (405, 97, colour(2)),
            (505, 97, colour(3)), (605, 97, BACK), (109, 194, colour(0)), (108, 194, BACK),
            (109, 193, BACK), (4, 297, colour(1)), (3, 297, BACK),
        ]
        for x, y, want in cases:
            self.assertEqual(BfTest.FramePixel(x, y), want, (x, y))
        lst.FlushAll()

    def test_shadow_pass_draws_dinds_in_step_without_events(self):
        lst = ObjListType()
        calls = []
        two = self.page.AnimMake(["t4", "t1"])
        on_render = lambda *a: calls.append(a)
        self.make(lst, 100, 100, self.run4, fAInd=2.5, DInds=two, DMode=DDraw.OModeCopy).EvSet(
            GameBase.OEvOnRender, on_render)            # 2.5 * 2 / 4 = 1.25: the second frame
        self.make(lst, 200, 100, self.run4, fAInd=1.9, DInds=two)  # 0.95: the first
        self.make(lst, 300, 100, self.tiles[0], DInds=self.tiles[2])  # integers: that frame
        self.make(lst, 400, 100, self.tiles[0])           # no DInds: nothing in this pass
        self.make(lst, 500, 100, self.run4, DInds=two).StateHide()
        run_frames([lambda: lst.ListRenderPlain(1)])
        for x, want in ((100, colour(1)), (200, colour(4)), (300, colour(2)), (400, BACK), (500, BACK)):
            self.assertEqual(BfTest.FramePixel(x, 100), want, x)
        self.assertEqual(calls, [])
        lst.FlushAll()

    def test_render_events_follow_list_changes(self):
        lst = ObjListType()
        seen = []
        a = self.make(lst, 10.5, 20, None)
        b = self.make(lst, 100, 100, self.tiles[0])
        c = self.make(lst, 200, 100, self.tiles[1])
        d = self.make(lst, 300, 100, self.tiles[2])
        d.StateKill()

        def drop_next(obj, x, y):
            seen.append(("a", x, y))
            lst.ObjDel(b)                                 # the next object leaves before it is drawn
            return True                                   # and the handler leaves its slot

        def note(name):
            return lambda obj, x, y: seen.append((name, x, y))

        a.EvSet(GameBase.OEvOnRender, drop_next)
        for o, name in ((b, "b"), (c, "c"), (d, "d")):
            o.EvSet(GameBase.OEvOnRender, note(name))
        run_frames([lambda: lst.ListRenderPlain(0, 1, 2)])
        self.assertEqual(seen, [("a", 11, 22), ("c", 201, 102)])
        self.assertEqual(BfTest.FramePixel(101, 102), BACK)
        self.assertEqual(BfTest.FramePixel(201, 102), colour(1))
        self.assertIsNone(a.EvGet(GameBase.OEvOnRender))
        lst.FlushAll()
        b.EvSet(GameBase.OEvOnRender, None)

    def test_handler_errors_are_reported_and_the_pass_goes_on(self):
        lst = ObjListType()
        seen = []
        self.make(lst, 0, 0, None).EvSet(GameBase.OEvOnRender, lambda obj, x, y: 1 / 0)
        self.make(lst, 5, 0, None).EvSet(GameBase.OEvOnRender, lambda obj, x, y: seen.append(x))
        run_frames([lambda: lst.ListRenderPlain()])
        self.assertEqual(seen, [5])
        lst.FlushAll()

    def test_font_page_draws_the_character_of_the_integer(self):
        lst = ObjListType()
        self.make(lst, 40, 60, ord("W"), page=self.font, AMode=DDraw.OModeAlpha)
        self.make(lst, 80, 60, ord("W") + 0x100, page=self.font, AMode=DDraw.OModeAlpha)  # low 8 bits

        def grab(x0):
            return [BfTest.FramePixel(x, y) for y in range(40, 80) for x in range(x0, x0 + 24)]

        run_frames([lambda: lst.ListRenderPlain()])
        drawn = grab(36), grab(76)
        run_frames([lambda: self.font.TextOutLeft("W", 40, 60, DDraw.OModeAlpha)])
        want = grab(36)
        self.assertNotEqual(want, [BACK] * len(want))
        self.assertEqual(drawn, (want, want))
        lst.FlushAll()

    def test_argument_errors(self):
        lst = ObjListType()
        for args in (("a",), (0, 1.5), (0, 0, 0, 0, 0, 0, 0, 0)):
            with self.assertRaises(TypeError, msg=args):
                lst.ListRenderPlain(*args)


bftest.run(globals())
