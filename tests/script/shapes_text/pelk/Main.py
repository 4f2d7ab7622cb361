"""Shapes and text in every language through the real engine (software
renderer): the shape functions' arguments and errors, their pixels, any
str drawn with an 8-bit font (fallback glyph) and with run-time fonts
(FontNew), and golden frames of both."""
import math
import os
import unittest
import zlib

import App
import BfTest
import DDraw
import bftest

BG = 0x202020
WHITE = DDraw.RGB(255, 255, 255)


def pixel(x, y):
    return BfTest.FramePixel(x, y)


def region_crc(l, t, r, b):
    """CRC of the frame's pixels in the rectangle: a golden's fingerprint."""
    return zlib.crc32(BfTest.FrameRect(l, t, r, b))


def lit(l, t, r, b):
    """How many pixels of the rectangle differ from the backdrop."""
    data = BfTest.FrameRect(l, t, r, b)
    bg = BG.to_bytes(3, "little")
    return sum(1 for i in range(0, len(data), 3) if data[i:i + 3] != bg)


def draw(fn):
    bftest.run_frames([fn], backdrop=DDraw.RGB(0x20, 0x20, 0x20))


def save(name):
    d = os.environ.get("BF_GOLDEN_DUMP")
    if d:
        BfTest.FrameSave(os.path.join(d, name + ".png"))


class Shapes(unittest.TestCase):
    def setUp(self):
        self.assertTrue(App.GfxInit(0))

    def tearDown(self):
        App.GfxFInit()

    def test_bad_arguments_raise(self):
        cases = [
            (lambda: DDraw.LineOut(0, 0, 10, 10, WHITE, 0), ValueError, "width must be above 0"),
            (lambda: DDraw.CircleOut(5, 5, 3, WHITE, -1), ValueError, "width must be above 0"),
            (lambda: DDraw.CircleFillOut(5, 5, -3, WHITE), ValueError, "radius must not be negative"),
            (lambda: DDraw.EllipseFillOut(5, 5, 3, float("nan"), WHITE), ValueError, "radius must not be negative"),
            (lambda: DDraw.PolyFillOut([(0, 0), (1, 2), "ab"], WHITE), ValueError, "need (x, y) pair at pos 2"),
            (lambda: DDraw.PolyFillOut([(0, 0), (1, 2), (3,)], WHITE), ValueError, "need (x, y) pair at pos 2"),
            (lambda: DDraw.PolyLineOut(5, WHITE), TypeError, "points must be a sequence of (x, y) pairs"),
            (lambda: DDraw.PolyFillOut([(0, 0), (5, 0), (0, 5)], WHITE, 0, 2), ValueError,
             "fill rule must be PolyRuleEvenOdd or PolyRuleNonZero"),
            (lambda: DDraw.PolyOut(), TypeError, "PolyOut() takes at least 2 arguments (0 given)"),
            (lambda: DDraw.LineOut(0, 0, 10), TypeError, None),
        ]
        for i, (call, exc, msg) in enumerate(cases):
            with self.assertRaises(exc, msg="case %d" % i) as cm:
                call()
            if msg is not None:
                self.assertEqual(str(cm.exception), msg, "case %d" % i)

    def test_shapes_draw_where_asked(self):
        star = [(400 + 100 * math.cos(-math.pi / 2 + 4 * math.pi * k / 5),
                 300 + 100 * math.sin(-math.pi / 2 + 4 * math.pi * k / 5)) for k in range(5)]

        def frame():
            DDraw.LineOut(10, 10.5, 110, 10.5, DDraw.RGB(255, 0, 0))
            DDraw.CircleFillOut(100, 100, 30, DDraw.RGB(0, 255, 0))
            DDraw.CircleOut(200, 100, 30, DDraw.RGB(0, 0, 255), 4)
            DDraw.EllipseFillOut(300, 100, 40, 10, DDraw.RGB(255, 255, 0))
            DDraw.ArcFillOut(100, 200, 40, 0, math.pi / 2, DDraw.RGB(255, 0, 255))
            DDraw.ArcOut(200, 200, 40, math.pi, 2 * math.pi, DDraw.RGB(0, 255, 255), 6)
            DDraw.PolyFillOut(star, WHITE, DDraw.FModeCopy, DDraw.PolyRuleEvenOdd)
            DDraw.PolyOut([(600, 50), (700, 50), (650, 120)], DDraw.RGB(255, 128, 0), 3)
            DDraw.PolyLineOut([(600, 200), (700, 200), (700, 260)], DDraw.RGB(128, 255, 0), 5, DDraw.FModeAdd)
            DDraw.TransMove(0, 400)
            DDraw.CircleFillOut(100, 100, 20, DDraw.RGBA(255, 255, 255, 128), DDraw.FModeAlpha)
            DDraw.ClipPush(300, 480, 350, 520)
            DDraw.CircleFillOut(300, 100, 40, WHITE)  # moved to (300, 500)
            DDraw.ClipPop()

        draw(frame)
        save("shapes")
        cases = [  # (x, y, expected 0xRRGGBB)
            (50, 10, 0xFF0000), (50, 9, BG), (50, 11, BG),          # the 1-pixel line covers row 10
            (100, 100, 0x00FF00), (100, 75, 0x00FF00), (100, 65, BG),  # filled circle
            (200, 100, BG), (229, 100, 0x0000FF), (200, 71, 0x0000FF),  # outline: hollow
            (335, 100, 0xFFFF00), (300, 115, BG),                      # ellipse
            (120, 220, 0xFF00FF), (80, 220, BG), (120, 180, BG),       # quarter pie, below right
            (200, 160, 0x00FFFF), (200, 240, BG),                      # upper half arc only
            (400, 300, BG), (400, 215, 0xFFFFFF),                      # even-odd star: empty middle
            (650, 50, 0xFF8000), (650, 80, BG),                        # triangle outline
            (700, 230, 0x80FF00 | BG),                                 # polyline added to the backdrop
            (100, 500, 0x909090),                                      # translated, half alpha
            (320, 500, 0xFFFFFF), (299, 500, BG), (350, 500, BG),      # clipped
        ]
        for x, y, want in cases:
            self.assertEqual(pixel(x, y), want, "at %d, %d" % (x, y))

    def test_nonzero_fills_the_star(self):
        star = [(400 + 100 * math.cos(-math.pi / 2 + 4 * math.pi * k / 5),
                 300 + 100 * math.sin(-math.pi / 2 + 4 * math.pi * k / 5)) for k in range(5)]
        draw(lambda: DDraw.PolyFillOut(star, WHITE, DDraw.FModeCopy, DDraw.PolyRuleNonZero))
        self.assertEqual(pixel(400, 300), 0xFFFFFF)

    def test_smooth_edges_fade_over_one_pixel(self):
        self.assertFalse(DDraw.ShapeSmoothGet())
        with self.assertRaises(TypeError):
            DDraw.ShapeSmoothSet()
        DDraw.ShapeSmoothSet(True)
        try:
            self.assertTrue(DDraw.ShapeSmoothGet())

            def frame():
                DDraw.LineOut(10, 10.5, 110, 10.5, DDraw.RGB(255, 0, 0))
                DDraw.CircleFillOut(100, 100, 30, DDraw.RGBA(0, 255, 0, 255), DDraw.FModeAlpha)

            draw(frame)
        finally:
            DDraw.ShapeSmoothSet(False)
        self.assertFalse(DDraw.ShapeSmoothGet())

        def near(got, want, within):
            return all(abs(((got >> s) & 0xFF) - ((want >> s) & 0xFF)) <= within for s in (0, 8, 16))

        # The line's row stays solid; the rows beside it, half a pixel from
        # its edges, take half its colour over the backdrop; beyond, nothing.
        # The circle's chords lie a little inside it: wider margins there.
        cases = [(50, 10, 0xFF0000, 0), (50, 9, 0x901010, 2), (50, 11, 0x901010, 2), (50, 8, BG, 0),
                 (50, 12, BG, 0), (100, 100, 0x00FF00, 0), (100, 69, 0x109010, 16), (100, 68, BG, 0),
                 (130, 100, 0x109010, 16), (131, 100, BG, 0)]
        for x, y, want, within in cases:
            self.assertTrue(near(pixel(x, y), want, within), "at %d, %d: %06x" % (x, y, pixel(x, y)))

    def test_thousands_of_shapes_in_one_frame(self):
        def frame():
            for i in range(5000):
                DDraw.CircleFillOut(i % 800, (i * 7) % 600, 3, DDraw.RGBA(255, 255, 255, 20), DDraw.FModeAlpha)

        draw(frame)
        self.assertNotEqual(pixel(0, 0), BG)


TEXTS = ["Zażółć gęślą jaźń", "Ελληνικά γράμματα", "Съешь же ещё этих"]


class Text(unittest.TestCase):
    def setUp(self):
        self.assertTrue(App.GfxInit(0))
        self.fnt = DDraw.PageNew("Font")

    def tearDown(self):
        App.GfxFInit()

    def test_8bit_font_takes_any_str_and_draws_its_fallback(self):
        f = self.fnt
        self.assertFalse(f.TextCharPresent("€"))
        self.assertFalse(f.TextCharPresent("ж"))
        self.assertTrue(f.TextCharPresent("A"))
        self.assertEqual(f.TextOutStepGet("a€b"), f.TextOutStepGet("a?b"))
        self.assertEqual(f.TextOutRectGet("ж", 10, 10), f.TextOutRectGet("?", 10, 10))
        self.assertEqual(f.TextPosGet("€€x", 0, 0, 2), f.TextPosGet("??x", 0, 0, 2))
        info, fallback = f.TextCharInfoGet("€", 0, 0), f.TextCharInfoGet("?", 0, 0)
        self.assertEqual(info[0], 0)
        self.assertEqual(info[1:], fallback[1:])
        # Latin-1 characters and bytes keep their 8-bit meaning.
        self.assertEqual(f.TextOutStepGet("é"), f.TextOutStepGet(b"\xe9"))
        draw(lambda: f.TextOutLeft("€", 100, 100, DDraw.OModeAlpha))
        drawn = lit(90, 80, 130, 110)
        draw(lambda: f.TextOutLeft("?", 100, 100, DDraw.OModeAlpha))
        self.assertEqual(lit(90, 80, 130, 110), drawn)
        self.assertGreater(drawn, 0)

    def test_runtime_font_every_language(self):
        font = DDraw.FontNew(None, 24)
        self.assertTrue(font.IsFont())
        for ch in "ąęłżźćńóśΩλжЯ€":
            self.assertTrue(font.TextCharPresent(ch), ch)
        self.assertFalse(font.TextCharPresent("\ue000"))
        # Glyphs with marks are wider or taller than their bare letters.
        self.assertNotEqual(font.TextOutRectGet("ż"), font.TextOutRectGet("z"))
        # Kerning: "AV" is narrower than "A" and "V" apart.
        self.assertLess(font.TextOutStepGet("AV")[0], font.TextOutStepGet("A")[0] + font.TextOutStepGet("V")[0])
        # A character the face lacks draws its fallback glyph.
        l, t, r, b = font.TextOutRectGet("\ue000", 0, 0)
        self.assertGreater(r - l, 0)
        self.assertEqual(font.TextCharInfoGet("\ue000", 0, 0)[0], 0)

        def frame():
            for i, s in enumerate(TEXTS):
                font.TextOutLeft(s, 20, 20 + i * 40)
            font.TextOutLeft("\ue000", 20, 140)

        draw(frame)
        save("text_runtime")
        for i in range(3):
            self.assertGreater(lit(20, 20 + i * 40, 400, 60 + i * 40), 200, TEXTS[i])
        self.assertGreater(lit(20, 140, 60, 180), 20)
        self.assertEqual(region_crc(0, 0, 420, 180), GOLDEN_RUNTIME)

    def test_runtime_font_outline_shadow_and_tint(self):
        plain = DDraw.FontNew(None, 32)
        fancy = DDraw.FontNew(None, 32, 2.0, 3, 3)
        a, b = plain.TextOutRectGet("Ж", 0, 0), fancy.TextOutRectGet("Ж", 0, 0)
        self.assertLess(b[0], a[0])  # the outline widens the glyph
        self.assertGreater(b[3], a[3] + 2)  # the shadow reaches lower

        def frame():
            fancy.TextOutLeft("Ж", 100, 100)
            plain.TextOutLeft("Ж", 300, 100, DDraw.OModeColorMultAlpha, DDraw.RGB(255, 0, 0))

        draw(frame)
        save("text_fancy")
        data = BfTest.FrameRect(300, 100, 330, 140)
        colours = {int.from_bytes(data[i:i + 3], "little") for i in range(0, len(data), 3)}
        # Tinted red: green and blue only fall with the coverage.
        self.assertTrue(all((c >> 8) & 0xFF == c & 0xFF and c >> 16 >= c & 0xFF for c in colours))
        self.assertIn(0xFF0000, colours)
        data = BfTest.FrameRect(95, 95, 135, 145)
        self.assertTrue(any(data[i] < 0x20 for i in range(0, len(data), 3)))  # outline and shadow darken
        self.assertEqual(region_crc(90, 90, 340, 150), GOLDEN_FANCY)

    def test_font_entry_errors(self):
        with self.assertRaises(ValueError) as cm:
            DDraw.FontNew("NoSuch.ttf", 12)
        self.assertEqual(str(cm.exception), "font entry not found: NoSuch.ttf")
        with self.assertRaises(ValueError) as cm:
            DDraw.FontNew("strings.bin", 12)
        self.assertEqual(str(cm.exception), "not a font FreeType can read")
        with self.assertRaises(ValueError) as cm:
            DDraw.FontNew(None, 0)
        self.assertEqual(str(cm.exception), "pixel size must be 1 to 512")

    def test_line_metrics_bound_the_glyphs(self):
        small, big = DDraw.FontNew(None, 16), DDraw.FontNew(None, 32)
        for font in (small, big):
            height, ascent, descent = font.TextLineInfoGet()
            self.assertGreater(ascent, 0)
            self.assertGreater(descent, 0)
            self.assertGreaterEqual(height, ascent + descent - 1)
            # y is the top of the line: accents and descenders stay inside it.
            left, top, right, bottom = font.TextOutRectGet("ÉÅgjy", 0, 0)
            self.assertGreaterEqual(top, 0)
            self.assertLessEqual(bottom, ascent + descent)
        self.assertAlmostEqual(big.TextLineInfoGet()[0] / small.TextLineInfoGet()[0], 2.0, delta=0.15)
        # A .fnt font's pen line is its baseline; its line is measured over its glyphs.
        height, ascent, descent = self.fnt.TextLineInfoGet()
        self.assertEqual(height, ascent + descent)
        self.assertGreater(ascent, 0)
        tops = [self.fnt.TextOutRectGet(chr(c), 0, 0) for c in range(32, 127)]
        self.assertEqual(min(t[1] for t in tops), -ascent)
        self.assertLessEqual(max(t[3] for t in tops), descent)

    def test_many_glyphs_grow_the_atlas(self):
        font = DDraw.FontNew(None, 40)
        text = "".join(chr(c) for c in range(0x400, 0x500))  # all of Cyrillic
        draw(lambda: font.TextOutLeft(text, 0, 100))
        w, h = font.SizeGet()
        self.assertEqual(w, 1024)
        self.assertGreater(h, 128)
        self.assertNotEqual(lit(0, 100, 800, 150), 0)


class StringTables(unittest.TestCase):
    def test_utf8_table_gives_every_language(self):
        import StrHost
        want = {"Eng": "Good day", "Pol": "Dzień dobry", "Ell": "Καλημέρα", "Rus": "Добрый день"}
        for lang, text in want.items():
            StrHost.LangIdSet(lang)
            self.assertEqual(StrHost.StrGet("Greeting"), text)
        StrHost.LangIdSet("Eng")
        self.assertEqual(StrHost.StrGet("Cafe"), "Café")
        self.assertEqual(StrHost.LangNameGet(3), "Rus")

    def test_translated_text_draws(self):
        import StrHost
        self.assertTrue(App.GfxInit(0))
        try:
            font = DDraw.FontNew(None, 20)
            StrHost.LangIdSet("Rus")
            text = StrHost.StrGet("Greeting")
            self.assertTrue(all(font.TextCharPresent(c) for c in text))
            draw(lambda: font.TextOutLeft(text, 10, 10))
            self.assertGreater(lit(10, 10, 200, 40), 50)
        finally:
            StrHost.LangIdSet("Eng")
            App.GfxFInit()


class Targets(unittest.TestCase):
    def setUp(self):
        self.assertTrue(App.GfxInit(0))

    def tearDown(self):
        App.GfxFInit()

    def world(self):
        """A little world of shapes, 800 x 600."""
        DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(0, 60, 0))
        DDraw.RectFill(100, 100, 300, 200, DDraw.RGB(0, 0, 200))
        DDraw.CircleFillOut(600, 400, 80, DDraw.RGB(200, 200, 0))
        DDraw.LineOut(0, 300, 800, 310, DDraw.RGB(200, 0, 0), 8)

    def test_minimap(self):
        mini = DDraw.TargetPageNew(200, 150)
        self.assertEqual(mini.SizeGet(), (200, 150))

        def frame():
            DDraw.TargetBegin(mini)
            DDraw.TransUScale(0.25)
            self.world()
            DDraw.TransIdentity()
            self.assertTrue(DDraw.TargetEnd())
            self.assertFalse(DDraw.TargetEnd())
            mini.RectOut(580, 430, 780, 580)
            DDraw.PolyOut([(580, 430), (780, 430), (780, 580), (580, 580)], WHITE, 2)

        draw(frame)
        save("minimap")
        cases = [  # the world a quarter the size, at (580, 430)
            (580 + 50, 430 + 37, 0x0000C8),    # the blue rectangle
            (580 + 150, 430 + 100, 0xC8C800),  # the yellow circle
            (580 + 10, 430 + 10, 0x003C00),    # the green ground
            (100, 100, BG),                    # nothing of it reached the screen
            (150, 150, BG),
        ]
        for x, y, want in cases:
            self.assertEqual(pixel(x, y), want, "at %d, %d" % (x, y))
        self.assertEqual(region_crc(570, 420, 790, 590), GOLDEN_MINIMAP)

    def test_cross_fade(self):
        a, b = DDraw.TargetPageNew(400, 300), DDraw.TargetPageNew(400, 300)

        def frame():
            DDraw.TargetBegin(a)
            DDraw.RectFill(0, 0, 400, 300, DDraw.RGB(255, 0, 0))
            DDraw.CircleFillOut(200, 150, 100, DDraw.RGB(255, 255, 255))
            DDraw.TargetEnd()
            DDraw.TargetBegin(b)
            DDraw.RectFill(0, 0, 400, 300, DDraw.RGB(0, 0, 255))
            DDraw.PolyFillOut([(200, 20), (380, 280), (20, 280)], DDraw.RGB(0, 255, 0))
            DDraw.TargetEnd()
            a.RectOut(0, 0, 400, 300, 0, 0, DDraw.OModeCopy)
            b.RectOut(0, 0, 400, 300, 0, 0, DDraw.OModeAlphaAlphaMult, 64)  # a quarter of b over a

        draw(frame)
        save("crossfade")
        self.assertEqual(pixel(5, 5), 0xBF0040)
        self.assertEqual(pixel(200, 200), 0xBFFFBF)  # white circle under the green triangle
        self.assertEqual(region_crc(0, 0, 400, 300), GOLDEN_CROSSFADE)

    def test_target_keeps_its_picture_and_draws_over_it(self):
        page = DDraw.TargetPageNew(100, 100)
        DDraw.TargetEnd()

        def first():
            DDraw.TargetBegin(page)
            DDraw.RectFill(0, 0, 50, 100, DDraw.RGB(255, 0, 0))
            DDraw.TargetEnd()

        def second():
            DDraw.TargetBegin(page)
            DDraw.RectFill(50, 0, 100, 100, DDraw.RGB(0, 255, 0))
            # left open: the frame's end closes it
        bftest.run_frames([first, second])

        def show():
            page.RectOut(10, 10, 110, 110)
        draw(show)
        self.assertEqual(pixel(20, 50), 0xFF0000)
        self.assertEqual(pixel(90, 50), 0x00FF00)
        self.assertEqual(pixel(5, 5), BG)

    def test_errors(self):
        page = DDraw.TargetPageNew(10, 10)
        with self.assertRaises(ValueError) as cm:
            DDraw.TargetPageNew(801, 10)
        self.assertEqual(str(cm.exception), "target size must be 1 x 1 to 800 x 600")
        with self.assertRaises(TypeError):
            DDraw.TargetBegin(5)
        font = DDraw.PageNew("Font")  # not RGBA
        with self.assertRaises(ValueError) as cm:
            DDraw.TargetBegin(font)
        self.assertEqual(str(cm.exception), "page can not be a target (RGBA, drawn, at most 800 x 600)")

        def frame():
            DDraw.TargetBegin(page)
            with self.assertRaises(RuntimeError):
                DDraw.TargetBegin(page)
            page.Free()  # a freed target stops being one
            self.assertFalse(DDraw.TargetEnd())
            DDraw.RectFill(0, 0, 10, 10, WHITE)
        draw(frame)
        self.assertEqual(pixel(5, 5), 0xFFFFFF)


GOLDEN_MINIMAP = 414166357
GOLDEN_CROSSFADE = 1282530939
GOLDEN_RUNTIME = 4268462387
GOLDEN_FANCY = 3919792178

bftest.run(globals())
