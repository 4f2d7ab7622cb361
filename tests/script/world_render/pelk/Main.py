"""Worlds drawn on the headless backend (the software renderer): the sorted
render list (pass, then x - y) with particle cells between the passes,
shadows, second-page and front layers, backgrounds and overlays on the
engine clock, the plain pass, ObjRender, world particles over their life,
grids and dotted lines, and argument errors."""
import unittest

import App
import BfTest
import CustImg
import DDraw
import GameBase
import bftest
from GameBase import WorldBaseType, WorldListType

BACK = 0x404040
ORIGIN = {"t0": (0, 0), "t1": (4, 0), "t2": (8, 0), "t3": (12, 0), "t4": (0, 4), "big": (0, 0), "dot": (8, 4)}


def src(x, y):
    """The colour of the generated rgb page at (x, y)."""
    return (8 * x) << 16 | (8 * y) << 8 | 128


def colour(frame, dx=0, dy=0):
    """The colour a frame shows dx, dy pixels right of and below its anchor."""
    x, y = ORIGIN[frame]
    return src(x + dx, y + dy)


def run_frames(renders):
    """Runs one frame per render callable (after a grey fill), then stops."""
    bftest.run_frames(renders, DDraw.RGB(0x40, 0x40, 0x40))


def world(**over):
    args = dict(ulSizeX=10, ulSizeY=8, fShX=8.0, fShY=8.0, fShZX=0.0, fShZY=-1.0, ulFallSlideLockTime=0,
                ulCMaskNotEmpty=1, ulCMaskNotEmpty2=1, ulCMaskRoundCap=0, ulCMaskShadowObj=0,
                ulCMaskPartCollide=0, ulCMaskReciveShadow=4, ulPartsListMax=100, fPartsAirMult=0.5,
                fPartsResp=0.5)
    args.update(over)
    w = WorldListType(**args)
    w.lScrX, w.lScrY = 100, 100
    return w


class WorldDrawing(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.page = DDraw.PageNew("Tiles")
        cls.font = DDraw.PageNew("Font")
        cls.f = {name: cls.page.AnimIndGet(name) for name in ORIGIN}
        cls.run4 = cls.page.AnimMake(["t0", "t1", "t2", "t3"])

    @classmethod
    def tearDownClass(cls):
        cls.page.Free()
        cls.font.Free()

    def setUp(self):
        self.assertTrue(App.GfxInit(0))
        BfTest.WorldClockSet(2500)

    def tearDown(self):
        BfTest.WorldClockSet(None)
        App.GfxFInit()

    def obj(self, w, x, y, inds=None, shx=0.0, shy=0.0, **attrs):
        o = WorldBaseType()
        o.ulCMask = 1
        o.APage, o.AInds, o.AMode = self.page, inds, DDraw.OModeCopy
        for k, v in attrs.items():
            setattr(o, k, v)
        w.ObjAdd(o, x, y, shx, shy, 1)
        return o

    def probe(self, cases):
        for x, y, want in cases:
            self.assertEqual(BfTest.FramePixel(x, y), want, (x, y))

    def sorted_frame(self, w, *extra):
        def draw():
            w.ListRenderSort(0, 0, 800, 600)
            w.ListRender()
            for e in extra:
                e()
        run_frames([draw])

    def test_sort_by_diagonal_then_pass_with_particles_between(self):
        f = self.f
        for first in (0, 1):
            w = world()
            # Two objects 2 pixels apart on one row: the one further right has
            # the larger x - y and is drawn last, whatever the list order.
            pair = [lambda: self.obj(w, 2, 2, f["t0"]), lambda: self.obj(w, 3, 2, f["t1"], shx=-0.75)]
            pair[first]()
            pair[1 - first]()
            # Passes at one point (cell (5, 2)): pass 2 (the dot) over the
            # particle cell (the 4 x 4 t4) over pass 0 (the 8 x 8 tile).
            self.obj(w, 5, 2, f["dot"], RPass=2)
            self.obj(w, 5, 2, f["big"], RPass=0)
            self.obj(w, 5, 2, f["t3"], RPass=3).State2Hide()  # hidden from sorted drawing
            w.PartAddSeq(self.page, f["t4"], 0.0, 5.0, 2.0, ulOutMode=DDraw.OModeCopy)
            self.sorted_frame(w)
            self.probe([(116, 116, colour("t0")), (117, 116, colour("t0", 1)), (118, 116, colour("t1")),
                        (140, 116, colour("dot")), (143, 119, colour("t4", 3, 3)), (146, 122, colour("big", 6, 6))])

    def test_window_exclude_mask_and_edges(self):
        w = world()
        f = self.f
        a = self.obj(w, 1, 1, f["t0"])             # (108, 108)
        b = self.obj(w, 3, 1, f["t1"])             # (124, 108): on the right edge
        c = self.obj(w, 4, 1, f["t2"])             # (132, 108): outside
        d = self.obj(w, 2, 1, f["t3"], ulCMask=8)  # excluded by mask
        run_frames([lambda: (w.ListRenderSort(108, 108, 124, 108, 8), w.ListRender())])
        self.probe([(108, 108, colour("t0")), (124, 108, colour("t1")), (132, 108, BACK), (116, 108, BACK)])
        # With the no-shift flag the objects stand on their cells.
        a.fShX = 0.5
        run_frames([lambda: (w.ListRenderSort(0, 0, 800, 600, 0, 1), w.ListRender())])
        self.probe([(108, 108, colour("t0")), (112, 108, BACK)])
        self.sorted_frame(w)
        self.probe([(108, 108, BACK), (112, 108, colour("t0"))])
        del b, c, d

    def test_shadows(self):
        w = world()
        t2 = self.f["t2"]
        recv = dict(ulCMask=4 | 1)
        self.obj(w, 1, 1, None, DInds=t2)           # receiver below: shadow
        self.obj(w, 1, 2, None, **recv)
        self.obj(w, 3, 1, None, DInds=t2)           # the object below does not receive shadows
        self.obj(w, 3, 2, None)
        self.obj(w, 5, 1, None, shy=0.25, DInds=t2)  # lifted by a quarter cell: no shadow
        self.obj(w, 5, 2, None, **recv)
        self.obj(w, 7, 1, None, shx=0.6, DInds=t2)  # floor(0.6 + 0.5) = 1: the receiver right below-right
        self.obj(w, 8, 2, None, **recv)
        self.obj(w, 2, 7, None, DInds=t2)           # the last row has no cell below
        o = self.obj(w, 9, 5, None, DInds=t2, DPage=None)
        o.APage = None                              # no page at all: nothing
        self.obj(w, 9, 6, None, **recv)
        p = self.obj(w, 8, 5, None, DInds=t2, DPage=self.page)
        p.APage = None                              # DPage alone is enough
        self.obj(w, 8, 6, None, **recv)
        self.sorted_frame(w)
        self.probe([(108, 108, BACK)])  # receivers count once linked into their cells
        w.ListSpatalPump()
        self.sorted_frame(w)
        self.probe([(108, 108, colour("t2")), (124, 108, BACK), (140, 110, BACK), (161, 108, colour("t2")),
                    (116, 156, BACK), (172, 140, BACK), (164, 140, colour("t2"))])

    def test_layers_in_order_and_on_the_clock(self):
        w = world()
        f = self.f
        page = self.page
        # Second page behind (8 x 8), main (4 x 4), second page in front (2 x 2),
        # positions in step with AInds: 2.5 of 4 frames is 1.25 of 2.
        self.obj(w, 1, 1, self.run4, fAInd=2.5, AInds2=page.AnimMake(["t4", "big"]),
                 AInds20=page.AnimMake(["t4", "dot"]), AMode2=DDraw.OModeCopy)
        # Overlay at fASpeedOvr x 2500 ms = 2.5: t2 over the main t0.
        self.obj(w, 3, 1, f["t0"], APageOvr=page, AIndsOvr=self.run4, fASpeedOvr=0.001,
                 AModeOvr=DDraw.OModeCopy)
        # Background at 0.002 x 2500 = 5: t1, under the main dot.
        self.obj(w, 5, 1, f["dot"], APageBk=page, AIndsBk=self.run4, fASpeedBk=0.002, AModeBk=DDraw.OModeCopy)
        # No AInds: neither the second page nor the front layer is drawn.
        self.obj(w, 7, 1, None, AInds2=f["big"], AInds20=f["dot"])
        cases = [(108, 108, colour("dot")), (111, 111, colour("t2", 3, 3)), (114, 114, colour("big", 6, 6)),
                 (124, 108, colour("t2")), (140, 108, colour("dot")), (143, 111, colour("t1", 3, 3)),
                 (156, 108, BACK), (162, 114, BACK)]
        self.sorted_frame(w)
        self.probe(cases)
        run_frames([w.ListRenderPlain])
        self.probe(cases)
        BfTest.WorldClockSet(3000)  # the overlay moves on with the clock: 3.0 is t3
        run_frames([w.ListRenderPlain])
        self.probe([(124, 108, colour("t3"))])

    def test_plain_pass_positions_and_flags(self):
        w = world()
        f = self.f
        self.obj(w, 1, 1, f["t0"], shx=0.3, fShZ=3.0)  # floor(8 * 1.3) = 10; height not drawn
        self.obj(w, 3, 1, f["t1"]).State2Hide()        # still drawn by the plain pass
        self.obj(w, 5, 1, f["t2"]).StateHide()
        self.obj(w, 7, 1, f["t3"]).StateKill()
        run_frames([w.ListRenderPlain])
        self.probe([(110, 108, colour("t0")), (109, 108, BACK), (124, 108, colour("t1")), (140, 108, BACK),
                    (156, 108, BACK)])
        # The sorted pass draws the height (fShZY -1 per unit), skips the
        # State2Hide object and keeps the killed one.
        self.sorted_frame(w)
        self.probe([(110, 105, colour("t0")), (124, 108, BACK), (140, 108, BACK), (156, 108, colour("t3"))])

    def test_obj_render(self):
        w = world()
        o = self.obj(w, 0, 0, self.f["t1"], APageBk=self.page, AIndsBk=self.f["big"], AModeBk=DDraw.OModeCopy)
        run_frames([lambda: (o.ObjRender(w, 300, 200), o.ObjRender(w, 400, 200, 1))])
        self.probe([(300, 200, colour("t1")), (305, 205, BACK), (400, 200, colour("big")),
                    (405, 205, colour("big", 5, 5))])
        with self.assertRaises(TypeError):
            o.ObjRender(None, 0, 0)

    def test_particles_move_blink_and_end(self):
        w = world()
        f = self.f
        anim = self.page.AnimMake(["t0", "t1", "t2"])
        w.PartAddSeq(self.page, anim, 0.5, 2.0, 2.0, fSX=0.25, bCollide=0, ulOutMode=DDraw.OModeCopy)
        w.PartAddTxt(self.font, "7", 10, 4, 6.0, 4.0, ulOutMode=DDraw.OModeAlpha)
        self.assertEqual(w.PartsCountGet(), 2)
        self.sorted_frame(w)
        self.probe([(116, 116, colour("t0"))])
        # Two time units: position 1 (t1) and half a cell right, drawn at
        # floor(0.5 x 8) = 4 pixels from its cell.
        w.PartsCycle(2.0)
        self.sorted_frame(w)
        self.probe([(120, 116, colour("t1")), (116, 116, BACK)])

        def text_pixels():
            return [BfTest.FramePixel(x, y) for y in range(128, 150) for x in range(140, 160)]

        # The text: life 8 > mask 4, shown, centred on (148, 132).
        shown = text_pixels()
        run_frames([lambda: self.font.TextOutCenter("7", 148, 132, DDraw.OModeAlpha)])
        self.assertEqual(shown, text_pixels())
        self.assertNotEqual(shown, [BACK] * len(shown))
        w.PartsCycle(5.0)  # life 3: not above the mask, 3 & 4 == 0: hidden
        self.sorted_frame(w)
        self.assertEqual(text_pixels(), [BACK] * len(shown))
        self.assertEqual(w.PartsCountGet(), 1)  # the sequence reached 3.5 of its 3 frames
        w.PartsCycle(3.0)  # the text's life ends (3 <= 3)
        self.assertEqual(w.PartsCountGet(), 0)
        w.PartAddTxt(self.font, "1", 10, 0, 1.0, 1.0)
        w.PartsFlushAll()
        self.assertEqual(w.PartsCountGet(), 0)

    def test_particle_arguments(self):
        w = world()
        w.PartAddSeq(Page=self.page, pSeq=0, fASpeed=1.0, fX=1.0, fY=1.0, fGravity=2.0, bPin=1)
        self.assertEqual(w.PartsCountGet(), 1)
        # The page, text and mode keywords and their older spellings: both
        # add a particle; giving both spellings of one is a TypeError.
        spellings = [(w.PartAddSeq, dict(pSeq=0, fASpeed=1.0, fX=1.0, fY=1.0),
                      dict(page=self.page, mode=DDraw.OModeCopy), dict(Page=self.page, ulOutMode=DDraw.OModeCopy)),
                     (w.PartAddTxt, dict(wLiveTime=1, wFlashMask=0, fX=1.0, fY=1.0),
                      dict(page=self.font, text="x", mode=DDraw.OModeAlpha),
                      dict(Page=self.font, Txt="x", ulOutMode=DDraw.OModeAlpha))]
        for add, base, current, older in spellings:
            add(**base, **current)
            add(**base, **older)
            for new, old in zip(current, older):
                with self.assertRaisesRegex(TypeError, "got both '%s' and its older spelling '%s'" % (new, old)):
                    add(**base, **current, **{old: current[new]})
        self.assertEqual(w.PartsCountGet(), 5)
        w.PartsFlushAll()
        w.PartAddSeq(Page=self.page, pSeq=0, fASpeed=1.0, fX=1.0, fY=1.0, fGravity=2.0, bPin=1)
        for call in (lambda: w.PartAddSeq(None, 0, 1.0, 1.0, 1.0), lambda: w.PartAddTxt(self.font, b"x", 1, 0, 0.0, 0.0),
                     lambda: w.PartAddTxt(self.font, "x", 1, 0, 0.0), lambda: w.PartsCycle("a")):
            with self.assertRaises(TypeError):
                call()
        with self.assertRaises(UnicodeEncodeError):
            w.PartAddTxt(self.font, "\u20ac", 1, 0, 0.0, 0.0)
        with self.assertRaises(RuntimeError):
            WorldListType.__new__(WorldListType).PartAddSeq(self.page, 0, 1.0, 0.0, 0.0)
        self.assertEqual(w.PartsCountGet(), 1)
        del w  # the world releases its particles' references with itself

    def test_grid_and_dotted_line(self):
        w = world()
        f = self.f
        run_frames([lambda: w.RenderGrid(self.page, f["t1"], f["t0"], 200, 300, 10, 6, 4, 3, (1, 1, 3, 2))])
        for i in range(3):
            for j in range(4):
                inside = 1 <= j < 3 and 1 <= i < 2
                self.assertEqual(BfTest.FramePixel(200 + 10 * j, 300 + 6 * i), colour("t1" if inside else "t0"),
                                 (i, j))
        run_frames([lambda: w.RenderGrid(self.page, f["t1"], f["t0"], 200, 300, 10, 6, 2, 1, (1, 0, 0, 1))])
        self.probe([(200, 300, colour("t0")), (210, 300, colour("t0"))])  # right < left: all outside
        # Spacing 10, phase 0 over 25 pixels: 0, 10, 20; then 5 into the next segment.
        run_frames([lambda: w.RenderLine(((100.0, 50), (125, 50), (125, 70)), self.page, f["dot"], 10, 0, 0.0, 0.25)])
        self.probe([(100, 50, colour("dot")), (110, 50, colour("dot")), (120, 50, colour("dot")),
                    (105, 50, BACK), (125, 55, colour("dot")), (125, 65, colour("dot")), (125, 60, BACK)])
        with self.assertRaises(ValueError):
            w.RenderLine(((0, 0), (1,)), self.page, f["dot"], 1, 0)
        with self.assertRaises(ValueError):
            w.RenderLine(((0, 0), ("a", 2)), self.page, f["dot"], 1, 0)
        with self.assertRaises(ValueError):
            w.RenderGrid(self.page, 99, 0, 0, 0, 1, 1, 1, 1, (0, 0, 1, 1))
        with self.assertRaises(TypeError):
            w.RenderGrid(self.page, 0, 0, 0, 0, 1, 1, 1, 1, (0, 0, 1))

    def test_mid_rotation_frame_and_particles_moved_by_the_grid(self):
        w = world(ulSizeX=5, ulSizeY=3)
        t0, t4 = self.f["t0"], self.f["t4"]
        self.obj(w, 4, 1, t0)
        w.PartAddSeq(self.page, t4, 0.0, 1.0, 1.0, ulOutMode=DDraw.OModeCopy)
        w.WorldRotStart((2, 1), 3.14159265 / 2)  # a quarter turn per time unit
        w.WorldRotCycle(0.5)                     # half way: 45 degrees
        self.assertTrue(w.WorldRotIsPresent())
        # (32, 8) about the centre (16, 8): (16, 0) turned by 45 degrees is
        # (11.3, 11.3), back at the centre: (27.3, 19.3). Cells stay put.
        self.sorted_frame(w)
        self.probe([(127, 119, colour("t0")), (126, 119, BACK), (132, 108, BACK), (108, 108, colour("t4"))])
        run_frames([lambda: (w.ListRenderSort(0, 0, 800, 600, 0, 1), w.ListRender())])
        self.probe([(132, 108, colour("t0")), (127, 119, BACK)])
        w.WorldRotCycle(0.6)                     # completes: clockwise, (x, y) -> (2 - y, x)
        self.assertEqual((w.ulSizeX, w.ulSizeY), (3, 5))
        self.sorted_frame(w)
        self.probe([(108, 108, colour("t4")), (108, 132, colour("t0"))])
        # Grid edits move particles with their cells, and a deleted line
        # takes its particles.
        w.EdColAdd(0)
        self.sorted_frame(w)
        self.probe([(116, 108, colour("t4")), (108, 108, BACK)])
        self.assertEqual(w.PartsCountGet(), 1)
        w.EdLineDel(1)
        self.assertEqual(w.PartsCountGet(), 0)

    def test_images_take_the_render_list(self):
        w = world()
        self.obj(w, 1, 1, self.f["t0"])
        w.ListRenderSort(0, 0, 800, 600)
        img = CustImg.ImgType(40, 40)
        w.ListRenderCust(img)  # an rgb page has no pixels these images take: nothing, no error
        w.ListRenderMap(img, 16, 16)
        for call in (lambda: w.ListRenderCust(None), lambda: w.ListRenderMap(img, 1), lambda: w.ListRender(1.5)):
            with self.assertRaises(TypeError):
                call()


bftest.run(globals())
