"""CustImg.ImgType drawn on the display (DDrawOut) with the software
renderer: where the pixels land, source offsets and stretching, images
wider than one texture tile, changes after a draw showing in the next
frame, transforms, clipping, output modes, the lost device, images
without pixels, and a world's scaled map (ListRenderMap) on screen."""
import unittest

import App
import BfTest
import CustImg
import DDraw
import bftest
from GameBase import WorldBaseType, WorldListType

BACK = 0x404040
# Colours of the image (0xRRGGBBAA) and as the frame shows them (0xRRGGBB).
RED, GREEN, BLUE, WHITE = 0xFF000000, 0x00FF0000, 0x0000FF00, 0xFFFFFF00


def shown(c):
    return c >> 8


def run_frames(renders):
    """Runs one frame per render callable (after a grey fill), then stops."""
    bftest.run_frames(renders, DDraw.RGB(0x40, 0x40, 0x40))


def halves(width, height, left, right):
    """An image whose left half has one colour and right half another."""
    img = CustImg.ImgType(width, height)
    img.RectFill(0, 0, width // 2, height, left)
    img.RectFill(width // 2, 0, width, height, right)
    return img


class DDrawOut(unittest.TestCase):
    def setUp(self):
        self.assertTrue(App.GfxInit(0))

    def tearDown(self):
        App.GfxFInit()

    def probe(self, cases):
        for x, y, want in cases:
            self.assertEqual(BfTest.FramePixel(x, y), want, (x, y))

    def test_pixels_land_in_the_rectangle(self):
        img = halves(8, 4, RED, BLUE)
        # A rectangle wider than one 256-pixel texture tile, and with a row
        # of 301 x 3 bytes padded to 904.
        wide = halves(600, 3, GREEN, WHITE)
        run_frames([lambda: (img.DDrawOut(100, 50, 108, 54),
                             img.DDrawOut(200, 50, 204, 54, 4, 0),         # from source x 4: blue
                             img.DDrawOut(300, 50, 316, 58),               # larger: the image 1:1
                             img.DDrawOut(400, 50, 408, 54, 0, 0, DDraw.OModeCopy),
                             wide.DDrawOut(0, 200, 600, 203))])
        self.probe([(100, 50, shown(RED)), (103, 53, shown(RED)), (104, 50, shown(BLUE)),
                    (107, 53, shown(BLUE)), (108, 50, BACK), (99, 50, BACK), (100, 54, BACK),
                    (200, 50, shown(BLUE)), (203, 53, shown(BLUE)), (204, 50, BACK),
                    (300, 50, shown(RED)), (307, 53, shown(BLUE)), (308, 50, BACK), (300, 54, BACK),
                    (400, 50, shown(RED)), (407, 53, shown(BLUE)),
                    (0, 200, shown(GREEN)), (299, 202, shown(GREEN)), (300, 200, shown(WHITE)),
                    (599, 202, shown(WHITE)), (600, 200, BACK)])

    def test_changes_after_a_draw_show_in_the_next_frame(self):
        img = halves(8, 4, RED, BLUE)
        frames = [lambda: img.DDrawOut(100, 50, 108, 54)]
        run_frames(frames)
        self.probe([(100, 50, shown(RED))])
        img.RectFill(0, 0, 2, 2, GREEN)
        run_frames(frames)
        self.probe([(100, 50, shown(GREEN)), (102, 52, shown(RED)), (104, 50, shown(BLUE))])
        # A change between two draws of one frame: the first draw keeps the
        # pixels it was given.
        run_frames([lambda: (img.DDrawOut(100, 50, 108, 54), img.RectFill(0, 0, 8, 4, WHITE),
                             img.DDrawPrepare(), img.DDrawOut(200, 50, 208, 54))])
        self.probe([(100, 50, shown(GREEN)), (104, 50, shown(BLUE)), (200, 50, shown(WHITE)),
                    (207, 53, shown(WHITE))])
        # Make gives new black pixels of a new size; Free leaves nothing to draw.
        img.Make(4, 4)
        run_frames(frames)
        self.probe([(100, 50, 0), (103, 53, 0), (104, 50, BACK)])
        img.Free()
        run_frames(frames)
        self.probe([(100, 50, BACK)])
        self.assertIsNone(CustImg.ImgType().DDrawOut(0, 0, 10, 10))
        self.assertIsNone(CustImg.ImgType().DDrawPrepare())

    def test_transforms_clipping_and_modes(self):
        img = halves(8, 4, RED, BLUE)

        def frame():
            DDraw.TransMove(50, 20, False, True)
            img.DDrawOut(100, 50, 108, 54)
            DDraw.TransPop()
            DDraw.TransScaleBased(2, 2, 200, 50, False, True)  # twice the size from (200, 50)
            img.DDrawOut(200, 50, 208, 54)
            DDraw.TransPop()
            DDraw.ClipPush(300, 0, 304, 600)
            img.DDrawOut(300, 50, 308, 54)
            DDraw.ClipPop()
            # Colour multiplied: half of each channel.
            img.DDrawOut(400, 50, 408, 54, 0, 0, DDraw.OModeColorMultAlpha, DDraw.RGB(128, 128, 128))

        run_frames([frame])
        self.probe([(150, 70, shown(RED)), (154, 70, shown(BLUE)), (100, 50, BACK),
                    (201, 51, shown(RED)), (206, 56, shown(RED)), (209, 51, shown(BLUE)), (214, 56, shown(BLUE)),
                    (216, 51, BACK), (201, 58, BACK),
                    (300, 50, shown(RED)), (304, 50, BACK)])
        red, blue = BfTest.FramePixel(400, 50), BfTest.FramePixel(404, 50)
        self.assertTrue(0x7E <= red >> 16 <= 0x80 and red & 0xFFFF == 0, hex(red))
        self.assertTrue(0x7E <= blue <= 0x80, hex(blue))

    def test_lost_device_skips_the_draw_then_uploads_again(self):
        img = halves(8, 4, RED, BLUE)
        run_frames([lambda: img.DDrawOut(100, 50, 108, 54)])
        BfTest.GfxDeviceLose(3)
        img.RectFill(0, 0, 8, 4, GREEN)
        run_frames([lambda: img.DDrawOut(100, 50, 108, 54)] * 2)
        self.assertTrue(BfTest.GfxDeviceState()[1])
        self.probe([(100, 50, shown(RED))])  # the last frame drawn before the loss
        run_frames([lambda: img.DDrawOut(100, 50, 108, 54)])
        self.probe([(100, 50, shown(GREEN)), (107, 53, shown(GREEN))])

    def test_world_map_on_screen(self):
        page = DDraw.PageNew("Dots")
        try:
            # Cells of 8 pixels and map factors 32: kx = ky = 4, every
            # one-pixel dot becomes 4 x 4 at 4 x its cell.
            w = WorldListType(10, 8, 8.0, 8.0, 0.0, 0.0, 0, 1, 1, 0, 0, 0, 0, 10, 0.5, 0.5)
            things = {}
            for name, x, y in (("red", 2, 1), ("green", 9, 7), ("blue", 0, 0)):
                o = WorldBaseType()
                o.ulCMask = 1
                o.APage, o.AInds = page, page.AnimIndGet(name)
                w.ObjAdd(o, x, y, 0.0, 0.0, 1)
                things[name] = o
            img = CustImg.ImgType(40, 32)

            def frame():
                img.RectFill(0, 0, 40, 32, 0x10101000)
                w.ListRenderSort(0, 0, 800, 600, 0, 1)
                w.ListRenderMap(img, 32, 32)
                img.DDrawOut(500, 400, 540, 432)

            run_frames([frame])
            self.probe([(508, 404, 0xFF0000), (511, 407, 0xFF0000), (507, 404, 0x101010), (512, 404, 0x101010),
                        (536, 428, 0x00FF00), (539, 431, 0x00FF00), (500, 400, 0x0000FF), (540, 400, BACK)])
            # The map of the next frame follows the world.
            w.ObjDel(things["red"])
            run_frames([frame])
            self.probe([(508, 404, 0x101010), (536, 428, 0x00FF00)])
        finally:
            page.Free()


bftest.run(globals())
