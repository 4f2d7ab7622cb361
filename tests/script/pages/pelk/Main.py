import os
import unittest

import App
import CustImg
import DDraw
import bftest

TMP = os.environ.get("BF_TEST_TMP", "/tmp")


class Loading(unittest.TestCase):
    def test_kinds_sizes_and_flags(self):
        for name, size in (("Idx", (12, 6)), ("Opaque", (4, 4)), ("Grey", (5, 5)), ("Rgb", (6, 3)),
                           ("Rgba", (9, 2)), ("Sky", (40, 20))):
            p = DDraw.PageNew(name)
            self.assertIsInstance(p, DDraw.PageType)
            self.assertEqual(p.SizeGet(), size, name)
            self.assertFalse(p.IsSeq())
            self.assertFalse(p.IsFont())

    def test_failures_raise_empty_value_errors(self):
        for name in ("Missing", "GreySky"):
            with self.assertRaises(ValueError) as cm:
                DDraw.PageNew(name)
            self.assertEqual(str(cm.exception), "")
        with self.assertRaises(TypeError):
            DDraw.PageType()
        with self.assertRaises(TypeError):
            DDraw.PageNew("Idx", CustStg=5)

    def test_localized_entry_preferred(self):
        self.assertEqual(DDraw.PageMake(PageName="Pic").SizeGet(), (3, 3))

    def test_cust_stg_and_plain_file(self):
        stg = App.CustStgType("Extra.stg")
        self.assertEqual(DDraw.PageNew("Cust", CustStg=stg).SizeGet(), (7, 7))
        with self.assertRaises(ValueError):
            DDraw.PageNew("Idx", CustStg=stg)  # images come only from that storage
        data = App.StgStr("Rgb.png")
        path = os.path.join(TMP, "plain")
        os.makedirs(TMP, exist_ok=True)
        with open(path + ".png", "wb") as f:
            f.write(data)
        p = DDraw.PageNew(path, bImgFromFile=1)
        self.assertEqual(p.SizeGet(), (6, 3))
        self.assertFalse(p.IsSeq())

    def test_sequence_without_image_and_free(self):
        p = DDraw.PageNew("Star", bLoadImg=0)
        self.assertEqual(p.SizeGet(), (0, 0))
        self.assertTrue(p.IsSeq())
        self.assertEqual(p.AnimRectGet(p.AnimIndGet("star_01"), 1, 2), (1.0, 2.0, 17.0, 18.0))
        empty = DDraw.PageNew("Nothing", bLoadImg=0)
        self.assertEqual(empty.SizeGet(), (0, 0))
        self.assertFalse(empty.IsSeq() or empty.IsFont())
        full = DDraw.PageNew("Star", bLoadTrans=1)
        full.Free()
        self.assertEqual(full.SizeGet(), (0, 0))
        with self.assertRaises(ValueError) as cm:
            full.AnimOut(0, 10, 10)
        self.assertEqual(str(cm.exception), "frame ind 0 not valid")
        full.RectOut(0, 0, 10, 10)
        full.TextOutLeft("abc", 0, 0)

    def test_masks(self):
        p = DDraw.PageNew("Idx", bLoadTrans=1)
        # Index (x + 2y) % 8 with alpha 36 * index: solid from index 4.
        for y in range(6):
            for x in range(12):
                self.assertEqual(p.TransPntCheck(x, y), (x + 2 * y) % 8 >= 4, (x, y))
        with self.assertRaises(RuntimeError) as cm:
            p.TransPntCheck(12, 0)
        self.assertEqual(str(cm.exception), "not valid pos: 12/0")
        with self.assertRaises(RuntimeError) as cm:
            DDraw.PageNew("Idx").TransPntCheck(0, 0)
        self.assertEqual(str(cm.exception), "page have not trans")
        rgba = DDraw.PageNew("Rgba", bLoadTrans=1)  # alpha (32 x) & 255 >= 128
        self.assertEqual([rgba.TransPntCheck(x, 0) for x in range(9)],
                         [False] * 4 + [True] * 4 + [False])


class Animations(unittest.TestCase):
    def setUp(self):
        self.page = DDraw.PageNew("Star", bLoadTrans=1)

    def test_lookup_and_messages(self):
        p = self.page
        self.assertEqual(p.AnimIndGet("STAR_02"), p.AnimIndGet("star_02"))
        with self.assertRaises(ValueError) as cm:
            p.AnimIndGet("star_0")
        self.assertEqual(str(cm.exception), 'seq not present: "star_0"')
        with self.assertRaises(RuntimeError) as cm:
            p.AnimMake(["star_00", 5])
        self.assertEqual(str(cm.exception), "need string at pos 1")
        with self.assertRaises(ValueError) as cm:
            p.AnimMake(["star_00", "nope"])
        self.assertEqual(str(cm.exception), "string not found nope")
        with self.assertRaises(RuntimeError) as cm:
            DDraw.PageNew("Idx").AnimMake(["a"])
        self.assertEqual(str(cm.exception), "not have anim seq resource")
        for bad in (-1, 3, 1 << 40):
            with self.assertRaises((ValueError, OverflowError)):
                p.AnimInGet(bad)

    def test_subscripts(self):
        a = self.page.AnimMake(["star_02", "star_00", "star_01"])
        self.assertIsInstance(a, DDraw.AnimType)
        i2, i0, i1 = (self.page.AnimIndGet(n) for n in ("star_02", "star_00", "star_01"))
        self.assertEqual(len(a), 3)
        self.assertEqual(list(a), [i2, i0, i1])
        self.assertEqual([a[0], a[4], a[-1], a[-3], a[-4]], [i2, i0, i1, i2, i1])
        self.assertEqual(a[2.7], a[2])
        self.assertEqual(a[-0.5], a[-1])
        self.assertEqual(a[10 ** 30], a[10 ** 30 % 3])
        with self.assertRaises(ValueError) as cm:
            a["x"]
        self.assertEqual(str(cm.exception), "")
        empty = self.page.AnimMake([])
        self.assertEqual(len(empty), 0)
        with self.assertRaises(IndexError):
            empty[0]

    def test_frame_queries(self):
        p = self.page
        f = p.AnimIndGet("star_01")
        sx, sy = p.AnimInGet(f)
        self.assertEqual(p.AnimInfoGet(f, 2, 3), (sx, sy, 2.0, 3.0, 18.0, 19.0))
        self.assertFalse(p.AnimTransCheck(f, 0, 0))  # a corner of the star is clear
        self.assertTrue(p.AnimTransCheck(f, 8, 8))   # its centre is solid
        self.assertFalse(p.AnimTransCheck(f, 16, 8))  # outside the frame
        lst = [(f, 100, 100), (f, 0, 0)]
        self.assertEqual(p.AnimListExPntCheck(lst, 5, 5), 1)
        self.assertIsNone(p.AnimListExPntCheck(lst, 50, 50))
        self.assertEqual(p.AnimListExPntCheck(lst, 17, 5, 0, 0, 2, 0), 1)  # the right margin widens


class Text(unittest.TestCase):
    def test_font_page_measures(self):
        p = DDraw.PageNew("Font")
        self.assertTrue(p.IsFont())
        self.assertTrue(p.TextCharPresent("A"))
        self.assertFalse(p.TextCharPresent(" "))
        self.assertFalse(p.TextCharPresent(""))
        w = p.TextOutStepGet("AV")[0]
        self.assertEqual(p.TextPosGet("AV", 0, 0, -1), (w, 0.0))
        self.assertEqual(p.TextPosGet("A\0V", 0, 0, 3)[0], p.TextOutStepGet("A V")[0])
        self.assertEqual(p.TextOutStepGet("A\0V")[0], p.TextOutStepGet("A")[0])
        self.assertEqual(p.TextOutRectGet("", 5, 6), (5.0, 6.0, 5.0, 6.0))
        info = p.TextCharInfoGet("A", 10, 20)
        self.assertEqual(info[0], 1)
        self.assertAlmostEqual(info[1], 10 + p.TextOutStepGet("A")[0])
        with self.assertRaises(ValueError):
            p.TextCharInfoGet("", 0, 0)
        # A character beyond the 8-bit font measures and draws as its fallback, '?'.
        self.assertEqual(p.TextOutStepGet("\u20ac"), p.TextOutStepGet("?"))
        self.assertFalse(p.TextCharPresent("\u20ac"))
        self.assertEqual(p.TextOutStepGet(b"\xe9")[0], p.TextOutStepGet("\xe9")[0])


class CustomImages(unittest.TestCase):
    def test_save_bmp(self):
        img = CustImg.ImgType()
        with self.assertRaises(RuntimeError) as cm:
            img.SaveBMP(os.path.join(TMP, "none.bmp"))
        self.assertEqual(str(cm.exception), "image not created")
        img.Make(3, 2)
        img.RectFill(0, 0, 3, 2, DDraw.RGB(255, 0, 0))
        path = os.path.join(TMP, "img.bmp")
        img.SaveBMP(path)
        with open(path, "rb") as f:
            data = f.read()
        self.assertEqual(len(data), 78)
        self.assertEqual(data[:2], b"BM")
        self.assertEqual(data[54:66], b"\x00\xff\xff" * 3 + b"\x00" * 3)
        bad = os.path.join(TMP, "no", "such", "dir.bmp")
        with self.assertRaises(RuntimeError) as cm:
            img.SaveBMP(bad)
        self.assertEqual(str(cm.exception), "can't save to file " + bad)
        with self.assertRaises(TypeError) as cm:
            img.DDrawOut()
        self.assertEqual(str(cm.exception), "DDrawOut() takes at least 4 arguments (0 given)")
        self.assertIsNone(img.DDrawPrepare())

    def test_frames_into_images(self):
        page = DDraw.PageNew("Star")
        img = CustImg.ImgType(20, 20)
        img.AnimOut(page, page.AnimIndGet("star_00"), 2, 2)
        with self.assertRaises(ValueError):
            img.AnimOut(page, 99)
        c = DDraw.CustImgType(16, 16)
        c.ImgFill(0, 0, 16, 16, 0)
        c.ImgSeqOut(page, -4, 0, page.AnimIndGet("star_00"), 1)
        c.ImgOut(page, -10, 0, 16, 16, 0, 0, 0)
        c.Ready()
        c.Ready()
        c.RectOut(0, 0, 16, 16)
        c.Free()
        with self.assertRaises(ValueError):
            CustImg.ImgType(-1, 5)


bftest.run(globals())
