"""GameBase.Parts2D on the headless backend (the software renderer): keyword
arguments and defaults, life and frame timing, recycling of a full system,
the availability check, argument errors raised when a particle is added
(never by Cycle), references released on every removal path, and frames
drawn with rotation and scale about the particle's point."""
import os
import sys
import unittest

import App
import BfTest
import DDraw
import GameBase
import bftest
from GameBase import Parts2D

BACK = 0x404040
TMP = os.environ["BF_TEST_TMP"]


def colour(frame):
    # The top-left pixel of tile frame t0..t4 of the generated rgb page.
    sx, sy = ((0, 0), (4, 0), (8, 0), (12, 0), (0, 4))[frame]
    return (8 * sx) << 16 | (8 * sy) << 8 | 128


def run_frames(renders):
    """Runs one frame per render callable (after a grey fill), then stops."""
    bftest.run_frames(renders, DDraw.RGB(0x40, 0x40, 0x40))


def frame_bytes(render, name):
    run_frames([render])
    path = os.path.join(TMP, name + ".png")
    if not BfTest.FrameSave(path):
        raise RuntimeError("FrameSave failed: " + path + " " + str(os.path.isdir(TMP)))
    with open(path, "rb") as f:
        return f.read()


class Base(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(TMP, exist_ok=True)
        cls.page = DDraw.PageNew("Tiles")
        cls.font = DDraw.PageNew("Font")
        cls.run4 = cls.page.AnimMake(["t0", "t1", "t2", "t3"])
        cls.t4 = cls.page.AnimMake(["t4"])[0]

    def setUp(self):
        self.assertTrue(App.GfxInit(0))

    def tearDown(self):
        App.GfxFInit()


class Timing(Base):
    def test_text_life_and_looped_frames(self):
        p = Parts2D()
        p.AddText(self.font, "+100", 100, 10, 10)
        alive = []
        for _ in range(8):
            p.Cycle(16)
            alive.append(p.NumbGet())
        self.assertEqual(alive, [1, 1, 1, 1, 1, 1, 0, 0])  # 100, 84, ..., 4, then 16 >= 4

        # Four frames of 10 ticks cycled by 5: frame 0 for two cycles, the
        # others for three, and frame 0 again for one cycle after the wrap.
        p.AddSeq(self.page, self.run4, 10, 100, 100, ulOMode=DDraw.OModeCopy, bLooped=1)
        shown = []
        for _ in range(13):
            p.Cycle(5)
            run_frames([p.Render])
            shown.append([colour(i) for i in range(4)].index(BfTest.FramePixel(100, 100)))
        self.assertEqual(shown, [0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 1])
        p.FlushAll()
        p.AddSeq(self.page, self.run4, 10, 100, 100)
        for _ in range(11):
            p.Cycle(5)
        self.assertEqual(p.NumbGet(), 1)
        p.Cycle(5)
        self.assertEqual(p.NumbGet(), 0)  # not looped: ends after its last frame

    def test_full_system_recycles_the_oldest_unpinned(self):
        p = Parts2D(3)
        p.AddText(self.font, "pinned", 50, 0, 0, bPin=1)
        p.AddText(self.font, "a", 50, 0, 0)
        p.AddText(self.font, "b", 50, 0, 0)
        p.AddSeq(self.page, 0, 50, 0, 0)
        self.assertEqual(p.NumbGet(), 3)
        q = Parts2D(1)
        q.AddText(self.font, "pinned", 50, 0, 0, bPin=1)
        q.AddText(self.font, "dropped", 50, 0, 0)
        self.assertEqual(q.NumbGet(), 1)
        self.assertEqual(Parts2D(0).AddSeq(self.page, 0, 5, 0, 0), None)

    def test_unavailable_modes_add_nothing(self):
        p = Parts2D()
        for mode, col in ((15, -1), (DDraw.OModeColorMultAlpha, 0), (99, -1), (-1, -1)):
            self.assertIsNone(p.AddText(self.font, "x", 10, 0, 0, ulOMode=mode, ulColor=col))
            self.assertIsNone(p.AddSeq(self.page, 0, 10, 0, 0, ulOMode=mode, ulColor=col))
            self.assertEqual(p.NumbGet(), 0, mode)
        p.AddText(self.font, "x", 10, 0, 0, ulOMode=DDraw.OModeColorMultAlpha, ulColor=DDraw.RGB(1, 2, 3))
        self.assertEqual(p.NumbGet(), 1)


class KeywordSpellings(Base):
    def test_older_spellings_draw_the_same_and_both_raise(self):
        red = DDraw.RGB(255, 0, 0)
        cases = [("AddSeq", dict(pSeq=0, lTime=10, fX=20, fY=20),
                  dict(page=self.page, mode=DDraw.OModeColorMultAlpha, colour=red),
                  dict(pPage=self.page, ulOMode=DDraw.OModeColorMultAlpha, ulColor=red)),
                 ("AddText", dict(wLiveTime=10, fX=40, fY=40),
                  dict(page=self.font, text="ab", mode=DDraw.OModeColorMultAlpha, colour=red),
                  dict(Page=self.font, Text="ab", ulOMode=DDraw.OModeColorMultAlpha, ulColor=red))]
        for name, base, current, older in cases:
            images = []
            for kw in (current, older, dict(current, colour=-1)):
                def render(kw=kw):
                    p = Parts2D()
                    getattr(p, name)(**base, **kw)
                    p.Render()
                images.append(frame_bytes(render, "%s_%d" % (name, len(images))))
            self.assertEqual(images[0], images[1], name)
            self.assertNotEqual(images[0], images[2], name)  # the colour reached the drawing
            p = Parts2D()
            for new, old in zip(current, older):
                with self.assertRaisesRegex(TypeError, "%s\\(\\) got both '%s' and its older spelling '%s'"
                                            % (name, new, old)):
                    getattr(p, name)(**base, **current, **{old: current[new]})
            self.assertEqual(p.NumbGet(), 0)
        # A colour written as an unsigned 0xAARRGGBB fits both calls.
        p = Parts2D()
        p.AddText(self.font, "x", 10, 0, 0, colour=0xFFFFFFFF)
        p.AddSeq(self.page, 0, 10, 0, 0, colour=0xFFFFFFFF)
        self.assertEqual(p.NumbGet(), 2)
        # An older spelling for an argument also given by position.
        with self.assertRaisesRegex(TypeError, "colour"):
            Parts2D().AddSeq(self.page, 0, 10, 0, 0, 0.0, 0.0, 0.0, None, 1.0, None, -1, ulColor=red)

    def test_anim_lists_take_both_spellings(self):
        # The page's own list calls share the keyword spellings.
        red = DDraw.RGB(255, 0, 0)
        current = dict(mode=DDraw.OModeColorMultAlpha, colour=red)
        older = dict(ulOMode=DDraw.OModeColorMultAlpha, ulColor=red)
        calls = [("AnimListOut", self.run4), ("AnimListOutEx", [(0, 0.0, 0.0), (1, 20.0, 0.0)])]
        for name, frames in calls:
            images = []
            for kw in (current, older, dict(current, colour=-1), dict(current, colour=0xFFFFFFFF)):
                def render(kw=kw):
                    getattr(self.page, name)(frames, 50.0, 60.0, **kw)
                images.append(frame_bytes(render, "%s_%d" % (name, len(images))))
            self.assertEqual(images[0], images[1], name)
            self.assertNotEqual(images[0], images[2], name)
            self.assertEqual(images[2], images[3], name)  # white written either way
            with self.assertRaisesRegex(TypeError, "got both 'colour' and its older spelling 'ulColor'"):
                getattr(self.page, name)(frames, colour=red, ulColor=red)


class Errors(Base):
    def test_bad_curves_raise_when_given(self):
        p = Parts2D()
        bad = [(), [], ((0, 1), (2,)), ((0, "a"),), (1, 2), ((0, 1, 2),), ((None, 1),), ((0, 10 ** 400),)]
        for curve in bad:
            for kw in ("SRotA", "SScale", "SColor"):
                with self.assertRaises(ValueError, msg=(kw, curve)):
                    p.AddSeq(self.page, 0, 10, 0, 0, **{kw: curve})
                with self.assertRaises(ValueError, msg=(kw, curve)):
                    p.AddText(self.font, "x", 10, 0, 0, **{kw: curve})
        with self.assertRaisesRegex(ValueError, "^SColor curve is empty$"):
            p.AddText(self.font, "x", 10, 0, 0, SColor=())
        with self.assertRaisesRegex(ValueError, "^SScale curve point 1 is not a pair of numbers$"):
            p.AddText(self.font, "x", 10, 0, 0, SScale=((0, 1), (1, "2")))
        for kw, value in (("SRotA", "fast"), ("SScale", {}), ("SColor", 1.0)):
            with self.assertRaises(TypeError, msg=kw):
                p.AddSeq(self.page, 0, 10, 0, 0, **{kw: value})
        self.assertEqual(p.NumbGet(), 0)
        # Good curves of every accepted shape: no cycle ever raises.
        p.AddSeq(self.page, 0, 10, 0, 0, SRotA=[[0, 0], (10, 1.5)], SScale=((0, 1),), SColor=((0, 255), (9, 0)))
        p.AddText(self.font, "x", 10, 0, 0, SRotA=0.5, SScale=-1)
        for _ in range(30):
            p.Cycle(1)
        self.assertEqual(p.NumbGet(), 0)

    def test_argument_errors(self):
        p = Parts2D()
        cases = [
            (TypeError, lambda: p.AddSeq("page", 0, 10, 0, 0)),
            (TypeError, lambda: p.AddSeq(self.page, "t0", 10, 0, 0)),
            (TypeError, lambda: p.AddSeq(self.page, 0, 10, 0)),
            (TypeError, lambda: p.AddText(self.font, b"bytes", 10, 0, 0)),
            (TypeError, lambda: p.AddText(self.font, "x", 10, 0, 0, Color=1)),
            (ValueError, lambda: p.AddSeq(self.page, 99, 10, 0, 0)),
            (ValueError, lambda: p.AddSeq(self.page, 2 ** 40, 10, 0, 0)),
            (ValueError, lambda: p.AddSeq(self.font, 0, 10, 0, 0)),
            (ValueError, lambda: p.AddSeq(self.page, 0, -1, 0, 0)),
            (ValueError, lambda: p.Cycle(-1)),
            (ValueError, lambda: Parts2D(-1)),
            (TypeError, lambda: p.Render(1.5)),
            (TypeError, lambda: p.FixGeom(1)),
            (UnicodeEncodeError, lambda: p.AddText(self.font, "\u20ac", 10, 0, 0)),
        ]
        for kind, call in cases:
            with self.assertRaises(kind):
                call()
        self.assertEqual(p.NumbGet(), 0)
        with self.assertRaisesRegex(ValueError, "^frame ind 99 not valid$"):
            p.AddSeq(self.page, 99, 10, 0, 0)

    def test_references_are_released_on_every_removal_path(self):
        page, anim = self.page, self.run4
        base = sys.getrefcount(page), sys.getrefcount(anim)
        now = lambda: (sys.getrefcount(page), sys.getrefcount(anim))
        p = Parts2D(2)
        p.AddSeq(page, anim, 1, 0, 0)
        p.AddSeq(page, anim, 1, 0, 0)
        self.assertEqual(now(), (base[0] + 2, base[1] + 2))
        p.AddSeq(page, anim, 1, 0, 0)                    # recycles the oldest
        self.assertEqual(now(), (base[0] + 2, base[1] + 2))
        p.AddSeq(page, anim, 1, 0, 0, ulOMode=15)        # not added
        self.assertEqual(now(), (base[0] + 2, base[1] + 2))
        for _ in range(8):                               # end of life
            p.Cycle(1)
        self.assertEqual(now(), base)
        p.AddSeq(page, anim, 1, 0, 0, bLooped=1)
        p.FlushAll()
        self.assertEqual(now(), base)
        p.AddSeq(page, anim, 1, 0, 0, bLooped=1)
        p.__init__(5)                                    # a new start empties it
        self.assertEqual(now(), base)
        p.AddSeq(page, anim, 1, 0, 0, bLooped=1)
        del p
        self.assertEqual(now(), base)


class Drawing(Base):
    def test_position_shift_and_fixgeom(self):
        p = Parts2D()
        p.AddSeq(self.page, self.t4, 100, 100, 50, fSX=2, fSY=-1, ulOMode=DDraw.OModeCopy)
        p.Cycle(5)                                       # (110, 45)
        run_frames([lambda: p.Render(7, 3)])             # drawn at (117, 48)
        self.assertEqual(BfTest.FramePixel(117, 48), colour(4))
        self.assertEqual(BfTest.FramePixel(116, 48), BACK)
        self.assertEqual(BfTest.FramePixel(117, 47), BACK)
        p.FixGeom(-100, 100, -2, 1)                      # (10, 145), standing still
        p.Cycle(5)
        run_frames([p.Render])
        self.assertEqual(BfTest.FramePixel(10, 145), colour(4))
        self.assertEqual(BfTest.FramePixel(10, 144), BACK)

    def test_texts_default_to_centred_and_the_start_is_rounded_down(self):
        p = Parts2D()
        p.AddText(self.font, "Score 250", 30, 400.9, 300, ulOMode=DDraw.OModeAlpha)
        p.AddText(self.font, "Score 250", 30, 400.9, 350, bCenter=0, ulOMode=DDraw.OModeAlpha)
        got = frame_bytes(p.Render, "text_got")
        want = frame_bytes(lambda: (self.font.TextOutCenter("Score 250", 400, 300, DDraw.OModeAlpha),
                                    self.font.TextOutLeft("Score 250", 400, 350, DDraw.OModeAlpha)), "text_want")
        self.assertEqual(got, want)

    def test_rotation_and_scale_about_the_point(self):
        # Each particle drawn by hand with the transform stack: rotation and
        # scale about its point, then the transform the caller set up.
        cases = [(0.7, 1.0, None), (0.0, 3.0, None), (1.2, 2.5, None), (0.7, 1.5, (40, -30))]
        for angle, scale, move in cases:
            p = Parts2D()
            p.AddSeq(self.page, self.run4, 100, 300, 200, fRotA=angle, fScale=scale, ulOMode=DDraw.OModeCopy)

            def render():
                if move:
                    DDraw.TransMove(*move)
                p.Render(5, 5)
                self.assertFalse(DDraw.TransPop())       # the pushed level is gone again

            def by_hand():
                DDraw.TransUScaleBased(scale, 305, 205, 0, 1)
                DDraw.TransRotBased(angle, 305, 205)
                if move:
                    DDraw.TransMove(*move)
                self.page.AnimOut(self.run4[0], 305, 205, DDraw.OModeCopy)

            got = frame_bytes(render, "rot_got")
            self.assertEqual(got, frame_bytes(by_hand, "rot_want"), (angle, scale, move))
            self.assertNotEqual(got, frame_bytes(lambda: self.page.AnimOut(self.run4[0], 305, 205), "rot_plain"))

    def test_drivers_turn_and_grow_with_the_age(self):
        # SScale as a curve reaches 4 at age 8; SRotA as a rate turns by
        # 0.125 a tick: after 8 ticks the particle matches fRotA=1, fScale=4.
        p = Parts2D()
        p.AddSeq(self.page, self.t4, 100, 300, 200, SRotA=0.125, SScale=((0, 1), (8, 4)), ulOMode=DDraw.OModeCopy)
        q = Parts2D()
        q.AddSeq(self.page, self.t4, 100, 300, 200, fRotA=1.0, fScale=4.0, ulOMode=DDraw.OModeCopy)
        for _ in range(4):
            p.Cycle(2)
        self.assertEqual(frame_bytes(p.Render, "drv_got"), frame_bytes(q.Render, "drv_want"))


bftest.run(globals())
