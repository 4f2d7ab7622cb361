"""Gamepads through SDL's game-controller layer with its virtual pads (the
headless video backend still runs SDL's joystick layer): numbers that stay
while a pad is connected, hot-plug, named buttons and axes, events, rumble,
the joystick keys fed by the first pad, and a small game driven by a pad."""
import unittest

import App
import BfTest
import bftest


class Frames:
    """Runs one cycle; frame i runs script[i] (before the engine reads the
    pads of frame i + 1) and records the pad events and joystick keys."""

    def __init__(self, script):
        self.script = list(script)
        self.pad_events = []
        self.joy_events = []
        self.frame = 0

    def update(self, step):
        i = self.frame
        self.frame += 1
        if i < len(self.script):
            if self.script[i]:
                self.script[i]()
        else:
            App.CycleStop()

    def pad(self, pad, event, index, value):
        self.pad_events.append((pad, event, index, round(value, 3)))

    def joy(self, key, down):
        self.joy_events.append((key, down))

    def run(self):
        App.PadHandlerSet(self.pad)
        try:
            App.CycleRun(self.update, lambda: None, None, None, None, self.joy)
        finally:
            App.PadHandlerSet(None)
        return self


def detach_all(pads):
    for p in pads:
        try:
            BfTest.PadDetach(p)
        except ValueError:
            pass
    Frames([None]).run()


class Pads(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        App.GfxInit(0)

    @classmethod
    def tearDownClass(cls):
        App.GfxFInit()

    def setUp(self):
        self.attached = []

    def tearDown(self):
        detach_all(self.attached)

    def attach(self):
        p = BfTest.PadAttach()
        self.attached.append(p)
        return p

    def test_1_no_pads(self):
        self.assertFalse(App.CtrlJoyIsPresentCheck())
        self.assertEqual(App.PadNumbGet(), 0)
        self.assertIsNone(App.PadNameGet(0))
        self.assertFalse(App.PadButtonCheck(0, App.PadButtonA))
        self.assertEqual(App.PadAxisGet(7, App.PadAxisLeftX), 0.0)
        self.assertFalse(App.PadRumbleSet(0, 1.0, 1.0, 100))

    def test_2_hot_plug_keeps_numbers(self):
        f = Frames([lambda: self.attach(), lambda: self.attach(), None]).run()
        self.assertEqual(f.pad_events, [(0, App.PadEventAdded, 0, 0.0), (1, App.PadEventAdded, 0, 0.0)])
        self.assertEqual(App.PadNumbGet(), 2)
        self.assertEqual(App.PadNameGet(1), "Brackenfold Virtual Pad")
        # Triggers rest at 0, sticks in the middle.
        self.assertEqual([App.PadAxisGet(1, a) for a in range(App.PadAxisNumb)], [0.0] * 6)
        first, second = self.attached
        # The first pad leaves: the second keeps its number, and a new pad
        # takes the free one.
        f = Frames([lambda: BfTest.PadDetach(first), None, lambda: self.attach(), None]).run()
        self.assertEqual(f.pad_events, [(0, App.PadEventRemoved, 0, 0.0), (0, App.PadEventAdded, 0, 0.0)])
        self.assertEqual(App.PadNumbGet(), 2)
        f = Frames([lambda: BfTest.PadButtonSet(second, App.PadButtonB, True), None]).run()
        self.assertEqual(f.pad_events, [(1, App.PadEventButton, App.PadButtonB, 1.0)])
        self.assertTrue(App.PadButtonCheck(1, App.PadButtonB))
        self.assertFalse(App.PadButtonCheck(0, App.PadButtonB))
        f = Frames([lambda: BfTest.PadDetach(second), None]).run()
        self.assertEqual(f.pad_events, [(1, App.PadEventRemoved, 0, 0.0)])
        self.assertEqual(App.PadNumbGet(), 1)
        self.assertFalse(App.PadButtonCheck(1, App.PadButtonB))

    def test_2b_a_pad_plugged_in_while_running_is_a_joystick(self):
        # No joystick at start: a pad plugged in later counts from the
        # next frame, and stops counting when it leaves.
        self.assertFalse(App.CtrlJoyIsPresentCheck())
        seen = []
        p = []
        Frames([lambda: p.append(self.attach()), lambda: seen.append(App.CtrlJoyIsPresentCheck()), None]).run()
        self.assertEqual(seen, [True])
        f = Frames([lambda: BfTest.PadButtonSet(p[0], App.PadButtonA, True), None]).run()
        self.assertEqual(f.joy_events, [(App.VKJoyBtn1, 1)])
        Frames([lambda: BfTest.PadDetach(p[0]), None]).run()
        self.assertFalse(App.CtrlJoyIsPresentCheck())

    def test_3_buttons_and_axes_by_name(self):
        p = self.attach()
        Frames([None]).run()
        cases = [
            # (button or axis, value set, what the script reads)
            ("button", App.PadButtonA, True, True),
            ("button", App.PadButtonStart, True, True),
            ("button", App.PadButtonDpadLeft, True, True),
            ("button", App.PadButtonRightShoulder, True, True),
            ("axis", App.PadAxisLeftX, -1.0, -1.0),
            ("axis", App.PadAxisLeftY, 0.5, 0.5),
            ("axis", App.PadAxisRightX, 1.0, 1.0),
            ("axis", App.PadAxisTriggerRight, 1.0, 1.0),
        ]
        for kind, index, value, expect in cases:
            setter = BfTest.PadButtonSet if kind == "button" else BfTest.PadAxisSet
            f = Frames([lambda: setter(p, index, value), None]).run()
            if kind == "button":
                self.assertEqual(App.PadButtonCheck(0, index), expect, index)
                self.assertEqual(f.pad_events, [(0, App.PadEventButton, index, 1.0)])
            else:
                self.assertAlmostEqual(App.PadAxisGet(0, index), expect, places=3, msg=index)
                self.assertEqual([e[:3] for e in f.pad_events], [(0, App.PadEventAxis, index)])
        # Nothing changed: no events.
        self.assertEqual(Frames([None, None]).run().pad_events, [])
        f = Frames([lambda: BfTest.PadButtonSet(p, App.PadButtonA, False), None]).run()
        self.assertEqual(f.pad_events, [(0, App.PadEventButton, App.PadButtonA, 0.0)])

    def test_4_bad_numbers(self):
        for call, message in [
            (lambda: App.PadNameGet(8), 'pad ind "8" not valid'),
            (lambda: App.PadNameGet(-1), 'pad ind "-1" not valid'),
            (lambda: App.PadButtonCheck(0, App.PadButtonNumb), 'button ind "21" not valid'),
            (lambda: App.PadAxisGet(0, -1), 'axis ind "-1" not valid'),
            (lambda: App.PadRumbleSet(9, 0, 0, 0), 'pad ind "9" not valid'),
        ]:
            with self.assertRaises(ValueError) as e:
                call()
            self.assertEqual(str(e.exception), message)
        with self.assertRaises(TypeError):
            App.PadHandlerSet(5)

    def test_5_rumble(self):
        p = self.attach()
        Frames([None]).run()
        self.assertTrue(App.PadRumbleSet(0, 0.5, 1.0, 60000))
        low, high = BfTest.PadRumbleGet(p)
        self.assertAlmostEqual(low, 0.5, places=3)
        self.assertEqual(high, 1.0)
        self.assertTrue(App.PadRumbleSet(0, 0, 0, 0))
        self.assertEqual(BfTest.PadRumbleGet(p), (0.0, 0.0))

    def test_6_first_pad_drives_the_joystick_keys(self):
        p = self.attach()
        Frames([None]).run()
        f = Frames([
            lambda: BfTest.PadButtonSet(p, App.PadButtonDpadRight, True),
            lambda: BfTest.PadAxisSet(p, App.PadAxisLeftX, 0.9),   # right held by both
            lambda: BfTest.PadButtonSet(p, App.PadButtonDpadRight, False),
            lambda: BfTest.PadAxisSet(p, App.PadAxisLeftX, 0.75),  # the strict rule
            lambda: BfTest.PadAxisSet(p, App.PadAxisLeftY, -1.0),
            lambda: BfTest.PadButtonSet(p, App.PadButtonY, True),
            None,
        ]).run()
        self.assertEqual(f.joy_events, [(App.VKJoyRight, 1), (App.VKJoyRight, 0), (App.VKJoyTop, 1),
                                        (App.VKJoyBtn4, 1)])
        self.assertTrue(App.CtrlJoyVKCheck(App.VKJoyTop))
        self.assertTrue(App.CtrlJoyVKCheck(App.VKJoyBtn4))
        # Bindings read the pad too (default: fire 1 is joystick key 4, A).
        f = Frames([lambda: BfTest.PadButtonSet(p, App.PadButtonA, True), None]).run()
        self.assertTrue(App.CtrlJoyKeyCheck(App.CtrlJoyFire1))
        # A focus change releases the keys; still held, they press anew.
        f = Frames([lambda: BfTest.Focus(False), lambda: BfTest.Focus(True), None]).run()
        self.assertIn((App.VKJoyBtn1, 1), f.joy_events)
        self.assertTrue(App.CtrlJoyVKCheck(App.VKJoyBtn1))

    def test_7_exit_request_in_the_pad_handler_ends_the_cycle(self):
        p = self.attach()
        Frames([None]).run()
        frames = []

        def handler(pad, event, index, value):
            raise SystemExit(7)

        App.PadHandlerSet(handler)
        BfTest.PadButtonSet(p, App.PadButtonX, True)
        with self.assertRaises(SystemExit):
            App.CycleRun(lambda step: frames.append(step), lambda: None)
        App.PadHandlerSet(None)
        self.assertEqual(frames, [])


class PadDrivenGame(unittest.TestCase):
    """A small game written for the joystick interface and the pad
    functions: a menu moved with joystick keys and chosen with fire 1, then
    a player steered with the left stick."""

    def test_pad_drives_the_menu_and_the_player(self):
        App.GfxInit(0)
        pad = BfTest.PadAttach()
        game = {"mode": "menu", "item": 0, "x": 400.0, "chosen": None}
        ITEMS = ["Options", "Play", "Quit"]

        def joy(key, down):
            if game["mode"] != "menu" or not down:
                return
            if key == App.VKJoyBottom:
                game["item"] = min(game["item"] + 1, len(ITEMS) - 1)
            elif key == App.VKJoyTop:
                game["item"] = max(game["item"] - 1, 0)
            elif key == App.VKJoyBtn1:
                game["chosen"] = ITEMS[game["item"]]
                game["mode"] = "play"

        def update(step):
            if not steps:
                App.CycleStop()
                return
            if game["mode"] == "play":
                game["x"] += App.PadAxisGet(0, App.PadAxisLeftX) * 10
            steps.pop(0)()

        set_button = lambda b, down: lambda: BfTest.PadButtonSet(pad, b, down)
        steps = [
            lambda: None,
            set_button(App.PadButtonDpadDown, True), set_button(App.PadButtonDpadDown, False),
            set_button(App.PadButtonA, True), set_button(App.PadButtonA, False),
            lambda: BfTest.PadAxisSet(pad, App.PadAxisLeftX, 1.0),
            lambda: None, lambda: None,
            lambda: BfTest.PadAxisSet(pad, App.PadAxisLeftX, -0.5),
            lambda: None,
        ]
        App.CycleRun(update, lambda: None, None, None, None, joy)
        BfTest.PadDetach(pad)
        App.GfxFInit()
        self.assertEqual(game["chosen"], "Play")
        # Three frames at full right (10 each), then one at half left.
        self.assertAlmostEqual(game["x"], 400.0 + 30 - 5, places=2)


bftest.run(globals())
