"""The joystick through the real host with the headless backend's virtual
device: scaling, the strict 0.75 rule, events, bindings and focus changes."""
import unittest

import App
import BfTest
import bftest


class Joy:
    """Runs one cycle; frame i runs script[i] and records the joystick key
    bits the frame saw."""

    def __init__(self, script):
        self.script = list(script)
        self.events = []
        self.bits = []

    def update(self, step):
        i = len(self.bits)
        self.bits.append([k for k in range(8) if App.CtrlJoyVKCheck(k)])
        if i < len(self.script):
            if self.script[i]:
                self.script[i]()
        else:
            App.CycleStop()

    def joy(self, key, down):
        self.events.append((key, down))

    def run(self):
        App.CycleRun(self.update, lambda: None, None, None, None, self.joy)
        return self


class NoJoystick(unittest.TestCase):
    def test_absent_until_attached(self):
        # The host opened device 0 at start, before anything was attached.
        self.assertFalse(App.CtrlJoyIsPresentCheck())
        BfTest.JoySet(0, 0, 15)
        j = Joy([None, None]).run()
        self.assertEqual(j.events, [])


class Joystick(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        App.GfxInit(0)

    @classmethod
    def tearDownClass(cls):
        BfTest.JoyDetach()
        App.GfxFInit()

    def setUp(self):
        # Axes 0..8: centre 4, scale 0.25, so raw 1 is exactly -0.75.
        BfTest.JoyFailQueries(False)
        BfTest.JoyAttach(0, 8)
        BfTest.JoySet(4, 4, 0)

    def test_present_once_attached(self):
        self.assertTrue(App.CtrlJoyIsPresentCheck())

    def test_positions_and_buttons_press_keys(self):
        cases = [
            ((1, 4, 0), []),            # exactly -0.75: not pressed
            ((0, 4, 0), [0]),
            ((7, 4, 0), []),            # exactly +0.75
            ((8, 4, 0), [2]),
            ((4, 0, 0), [1]),
            ((4, 8, 0), [3]),
            ((4, 1, 0), []),
            ((4, 4, 0b1111), [4, 5, 6, 7]),
            ((4, 4, 0b10000), []),      # button 5 is not a joystick key
            ((0, 8, 0b0010), [0, 3, 5]),
        ]
        for reading, pressed in cases:
            with self.subTest(reading=reading):
                j = Joy([lambda: BfTest.JoySet(*reading), None, lambda: BfTest.JoySet(4, 4, 0), None]).run()
                self.assertEqual(j.bits[2], pressed)
                self.assertEqual(j.bits[4], [])
                self.assertEqual(j.events, [(k, 1) for k in pressed] + [(k, 0) for k in pressed])

    def test_just_beyond_the_threshold_presses(self):
        BfTest.JoyAttach(0, 200)  # centre 100, scale 0.01
        BfTest.JoySet(100, 100, 0)
        j = Joy([lambda: BfTest.JoySet(24, 100), None]).run()  # -0.76
        self.assertEqual(j.events, [(0, 1)])

    def test_one_poll_reports_keys_in_order(self):
        j = Joy([lambda: BfTest.JoySet(0, 0, 0b0001), None]).run()
        self.assertEqual(j.events, [(0, 1), (1, 1), (4, 1)])

    def test_bindings_select_joystick_keys(self):
        seen = []
        Joy([lambda: BfTest.JoySet(4, 0, 0b0010),
             lambda: seen.append([App.CtrlJoyKeyCheck(i) for i in range(6)])]).run()
        # Defaults: CtrlJoyLeft 0, Top 1, Right 2, Bottom 3, Fire1 4, Fire2 5.
        self.assertEqual(seen, [[False, True, False, False, False, True]])

    def test_focus_change_clears_keys_without_events(self):
        j = Joy([
            lambda: BfTest.JoySet(0, 4),
            lambda: BfTest.Focus(False),
            lambda: BfTest.Focus(True),
            None,
            None,
        ]).run()
        # Deactivation and activation each release the key silently; the
        # next poll (inactive frames poll too) presses it anew.
        self.assertEqual(j.events, [(0, 1)] * 3)
        self.assertEqual(j.bits[1:5], [[0]] * 4)

    def test_a_device_that_stops_answering_changes_nothing(self):
        j = Joy([
            lambda: BfTest.JoySet(0, 4),
            lambda: (BfTest.JoyFailQueries(True), BfTest.JoySet(4, 4)),
            None,
            lambda: BfTest.JoyDetach(),
            None,
        ]).run()
        self.assertEqual(j.events, [(0, 1)])
        self.assertEqual(j.bits[-1], [0])


bftest.run(globals())
