"""Window modes beyond the described ones, on the headless backend: Alt+Enter
switches full screen while the game runs and saves the setting, the window's
place is remembered, the scale mode, and typed text reaching the script."""
import os
import unittest

import App
import BfTest
import bftest

STORE = os.path.join(os.environ["XDG_CONFIG_HOME"], "Falchery", "pelk.reg")


def frames(actions):
    """One frame per action (called in the frame's update), then stops; the
    keys the game received come back."""
    pending = list(actions)
    keys = []

    def update(step):
        if not pending:
            App.CycleStop()
            return
        action = pending.pop(0)
        if action:
            action()

    App.CycleRun(update, lambda: None, lambda vk, down: keys.append((vk, down)))
    return keys


def stored_gfx_flags():
    with open(STORE) as f:
        for line in f:
            if line.startswith('"Gfx"'):
                return int(line.split()[-1], 16)
    return None


class AltEnter(unittest.TestCase):
    def tearDown(self):
        App.GfxFInit()
        App.CfgFullScrSet(0)

    def test_alt_enter_switches_and_saves(self):
        App.CfgFullScrSet(0)
        self.assertTrue(App.GfxInit(0))
        press = lambda: BfTest.KeyDown(App.VK_RETURN, sys=True)
        release = lambda: BfTest.KeyUp(App.VK_RETURN, sys=True)
        keys = frames([press, None, release, None])
        self.assertTrue(App.CfgFullScrGet())
        self.assertTrue(BfTest.WindowInfo()["fullScreen"])
        self.assertEqual(stored_gfx_flags() & 1, 1)
        # The game still hears the key.
        self.assertEqual(keys, [(App.VK_RETURN, 1), (App.VK_RETURN, 0)])
        # An auto-repeat does not switch back and forth; Return without Alt
        # does not switch at all.
        frames([lambda: BfTest.KeyDown(App.VK_RETURN, repeat=True, sys=True), None,
                lambda: BfTest.KeyDown(App.VK_RETURN), None])
        self.assertTrue(App.CfgFullScrGet())
        frames([release, lambda: BfTest.KeyUp(App.VK_RETURN), press, None, release, None])
        self.assertFalse(App.CfgFullScrGet())
        info = BfTest.WindowInfo()
        self.assertFalse(info["fullScreen"])
        self.assertEqual((info["x"], info["y"], info["width"], info["height"]), (112, 84, 800, 600))
        self.assertEqual(stored_gfx_flags() & 1, 0)


class WindowPlace(unittest.TestCase):
    def tearDown(self):
        App.GfxFInit()

    def test_place_is_remembered(self):
        App.CfgFullScrSet(0)
        self.assertTrue(App.GfxInit(0))
        frames([lambda: BfTest.Move(30, 40), None])
        App.GfxFInit()
        self.assertTrue(App.GfxInit(0))
        info = BfTest.WindowInfo()
        self.assertEqual((info["x"], info["y"], info["width"], info["height"]), (30, 40, 800, 600))
        # A desktop too small for that place gives the default place; the
        # stored place stays for a desktop where it fits.
        App.GfxFInit()
        BfTest.DesktopSet(820, 620, 32)
        self.assertTrue(App.GfxInit(0))
        info = BfTest.WindowInfo()
        self.assertEqual((info["x"], info["y"]), (10, 10))
        App.GfxFInit()
        BfTest.DesktopSet(1024, 768, 32)
        self.assertTrue(App.GfxInit(0))
        self.assertEqual(BfTest.WindowInfo()["x"], 30)
        # Back at the standard place: nothing is remembered any more.
        frames([lambda: BfTest.Move(112, 84), None])
        App.GfxFInit()
        BfTest.DesktopSet(1280, 1024, 32)
        self.assertTrue(App.GfxInit(0))
        info = BfTest.WindowInfo()
        self.assertEqual((info["x"], info["y"]), (240, 212))
        App.GfxFInit()
        BfTest.DesktopSet(1024, 768, 32)


class ScaleMode(unittest.TestCase):
    def test_modes_and_errors(self):
        self.assertEqual(App.GfxScaleModeGet(), App.GfxScaleFit)
        App.GfxScaleModeSet(App.GfxScaleInteger)
        self.assertEqual(App.GfxScaleModeGet(), App.GfxScaleInteger)
        with self.assertRaises(ValueError) as e:
            App.GfxScaleModeSet(2)
        self.assertEqual(str(e.exception), 'scale mode "2" not valid')
        App.GfxScaleModeSet(App.GfxScaleFit)


class TypedText(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        App.GfxInit(0)

    @classmethod
    def tearDownClass(cls):
        App.CtrlTextStop()
        App.GfxFInit()

    def test_text_reaches_the_script_only_while_started(self):
        got = []
        frames([lambda: BfTest.TextType("before"), None, lambda: got.append(App.CtrlTextGet())])
        self.assertEqual(got, [""])
        App.CtrlTextStart()
        text = "Zo\u00eb \u00d1and\u00fa \u20ac \u6f22\u5b57 \U0001f600 " + "x" * 40
        keys = frames([lambda: (BfTest.TextType(text), BfTest.KeyDown(65)), None,
                       lambda: got.append(App.CtrlTextGet()), lambda: got.append(App.CtrlTextGet())])
        self.assertEqual(got[1:], [text, ""])
        # Key events are as they were.
        self.assertEqual(keys, [(65, 1)])
        frames([lambda: BfTest.KeyUp(65), None])
        App.CtrlTextStop()
        frames([lambda: BfTest.TextType("after"), None])
        App.CtrlTextStart()
        self.assertEqual(App.CtrlTextGet(), "")

    def test_queue_is_bounded_at_whole_characters(self):
        App.CtrlTextStart()
        frames([lambda: BfTest.TextType("\u00e9" * 3000), None])
        got = App.CtrlTextGet()
        self.assertEqual(got, "\u00e9" * 2048)
        App.CtrlTextStop()


bftest.run(globals())
