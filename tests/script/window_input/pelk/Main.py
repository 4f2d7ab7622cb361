"""Keyboard, mouse and close requests through the real host and the
headless window: the window procedure's rules as a script sees them."""
import unittest

import App
import BfTest
import bftest

VK_A = 65


class Cycle:
    """Runs one CycleRun. `script` holds one callable (or None) per frame,
    called at the start of that frame's update; events it injects reach the
    handlers before the next frame. The cycle stops after the last one."""

    def __init__(self, script):
        self.script = list(script)
        self.frame = 0
        self.calls = []
        self.steps = []

    def run(self):
        App.CycleRun(self.update, self.render, self.key, self.button, self.move, self.joy)
        return self

    def update(self, step):
        self.steps.append(step)
        i = self.frame
        self.frame += 1
        if i < len(self.script):
            if self.script[i]:
                self.script[i]()
        else:
            App.CycleStop()

    def render(self):
        pass

    def key(self, vk, down):
        self.calls.append(("key", vk, down, App.CtrlVKeyCheck(vk)))

    def button(self, x, y, b, down):
        self.calls.append(("button", x, y, b, down, BfTest.WindowInfo()["captured"]))

    def move(self, x, y):
        self.calls.append(("move", x, y))

    def joy(self, key, down):
        self.calls.append(("joy", key, down))

    def of(self, kind):
        return [c[1:] for c in self.calls if c[0] == kind]


class WindowTestCase(unittest.TestCase):
    def setUp(self):
        self.assertTrue(App.GfxInit(0))

    def tearDown(self):
        App.GfxFInit()


class Keyboard(WindowTestCase):
    def test_auto_repeat_calls_each_time_but_sets_the_bit_once(self):
        c = Cycle([
            lambda: BfTest.KeyDown(VK_A),
            lambda: (BfTest.KeyDown(VK_A, repeat=True), BfTest.KeyDown(VK_A, repeat=True)),
            lambda: BfTest.KeyUp(VK_A),
        ]).run()
        # The bit is read inside the handler: set from the first press on,
        # still set during the release call, cleared after it.
        self.assertEqual(c.of("key"), [(VK_A, 1, True)] * 3 + [(VK_A, 0, True)])
        self.assertFalse(App.CtrlVKeyCheck(VK_A))
        self.assertFalse(App.CtrlKeyCheckAny())

    def test_repeat_after_refocus_does_not_count_as_held(self):
        held = []
        c = Cycle([
            lambda: BfTest.KeyDown(VK_A),
            lambda: (held.append(App.CtrlVKeyCheck(VK_A)), BfTest.Focus(False), BfTest.Focus(True)),
            lambda: (held.append(App.CtrlVKeyCheck(VK_A)), BfTest.KeyDown(VK_A, repeat=True)),
            lambda: (held.append(App.CtrlVKeyCheck(VK_A)), BfTest.KeyDown(VK_A)),
            lambda: held.append(App.CtrlVKeyCheck(VK_A)),
        ]).run()
        self.assertEqual(held, [True, False, False, True])
        self.assertEqual(len(c.of("key")), 3)

    def test_system_keys_update_bits_like_other_keys(self):
        c = Cycle([
            lambda: BfTest.KeyDown(App.VK_MENU, sys=True),
            lambda: BfTest.KeyUp(App.VK_MENU, sys=True),
        ]).run()
        self.assertEqual(c.of("key"), [(App.VK_MENU, 1, True), (App.VK_MENU, 0, True)])

    def test_bound_keys_follow_the_default_bindings(self):
        seen = {}

        def look():
            seen["fire1"] = App.CtrlKeyCheck(App.CtrlKeyFire1)
            seen["fire2"] = App.CtrlKeyCheck(App.CtrlKeyFire2)
            seen["any"] = App.CtrlKeyCheckAny()

        Cycle([lambda: BfTest.KeyDown(App.VK_SPACE), look, lambda: BfTest.KeyUp(App.VK_SPACE)]).run()
        self.assertEqual(seen, {"fire1": True, "fire2": False, "any": True})

    def test_index_errors(self):
        cases = [
            (App.CtrlKeyCheck, 6), (App.CtrlKeyCheck, 255), (App.CtrlJoyKeyCheck, 6),
            (App.CtrlJoyVKCheck, 8), (App.CtrlMouseKeyCheck, 3),
        ]
        for func, index in cases:
            with self.subTest(func=func.__name__, index=index):
                with self.assertRaises(ValueError) as cm:
                    func(index)
                self.assertEqual(str(cm.exception), 'key ind "%d" not valid' % index)
        for func, index in [(App.CtrlKeyCheck, 5), (App.CtrlJoyKeyCheck, 5), (App.CtrlJoyVKCheck, 7),
                            (App.CtrlMouseKeyCheck, 2)]:
            self.assertFalse(func(index))
        with self.assertRaises(OverflowError):
            App.CtrlKeyCheck(256)


class KeyLayout(unittest.TestCase):
    """The headless backend types and names keys as a US layout does."""

    def test_names(self):
        cases = {37: "Left", 38: "Up", 33: "PageUp", 45: "Insert", 46: "Delete", 100: "Keypad 4",
                 13: "Return", 16: "Left Shift", 65: "A", 112: "F1", 135: "F24", 7: "", 255: ""}
        for vk, name in cases.items():
            self.assertEqual(App.CtrlVKeyNameGet(vk), name, vk)

    def test_char_to_vkey(self):
        cases = {"a": 65, "A": 65, "abc": 65, "!": 49, ".": 190, " ": 32, "\r": 13, "é": 255, "": 255,
                 b"z": 90}
        for text, vk in cases.items():
            self.assertEqual(App.CtrlCharToVKey(text), vk, text)
        with self.assertRaises(UnicodeEncodeError):
            App.CtrlCharToVKey("\u20ac")

    def test_vkey_to_char_follows_the_held_keys(self):
        seen = []
        look = lambda: seen.append((App.CtrlVKeyToChar(65), App.CtrlVKeyToChar(49), App.CtrlVKeyToChar(37)))
        App.GfxInit(0)
        try:
            Cycle([
                look,
                lambda: BfTest.KeyDown(App.VK_SHIFT),
                lambda: (look(), BfTest.KeyUp(App.VK_SHIFT), BfTest.KeyDown(App.VK_CONTROL)),
                lambda: (look(), BfTest.KeyUp(App.VK_CONTROL)),
            ]).run()
        finally:
            App.GfxFInit()
        self.assertEqual(seen, [(97, 49, None), (65, 33, None), (1, None, None)])


class Mouse(WindowTestCase):
    def test_capture_is_held_until_the_last_button_is_released(self):
        c = Cycle([
            lambda: (BfTest.MouseMove(30, 40), BfTest.MouseButton(0, True)),
            lambda: BfTest.MouseButton(1, True),
            lambda: BfTest.MouseButton(0, False),
            lambda: self.assertTrue(BfTest.WindowInfo()["captured"]),
            lambda: BfTest.MouseButton(1, False),
        ]).run()
        # (x, y, button, down, captured while the handler ran)
        self.assertEqual(c.of("button"), [
            (30, 40, 0, 1, True), (30, 40, 1, 1, True), (30, 40, 0, 0, True), (30, 40, 1, 0, True)])
        self.assertFalse(BfTest.WindowInfo()["captured"])
        self.assertFalse(App.CtrlMouseKeyCheck(App.CtrlMouseLeft))

    def test_buttons_are_readable_while_held(self):
        held = []
        Cycle([
            lambda: BfTest.MouseButton(2, True),
            lambda: held.append([App.CtrlMouseKeyCheck(b) for b in range(3)]),
            lambda: BfTest.MouseButton(2, False),
        ]).run()
        self.assertEqual(held, [[False, False, True]])

    def test_moves_to_the_same_pixel_call_nothing(self):
        c = Cycle([
            lambda: [BfTest.MouseMove(x, 20) for x in (10, 10, 11, 11, 10)],
        ]).run()
        self.assertEqual(c.of("move"), [(10, 20), (11, 20), (10, 20)])
        self.assertEqual(App.CtrlMouseGet(), (10, 20))

    def test_positions_travel_as_signed_16_bit_values(self):
        c = Cycle([lambda: BfTest.MouseMove(-5, 65536 + 7)]).run()
        self.assertEqual(c.of("move"), [(-5, 7)])

    def test_mouse_set_moves_the_pointer_without_a_move_call(self):
        c = Cycle([
            lambda: App.CtrlMouseSet(100, 120),
            lambda: App.CtrlMouseXSet(101),
            lambda: App.CtrlMouseYSet(121),
        ]).run()
        self.assertEqual(c.of("move"), [])
        self.assertEqual((App.CtrlMouseXGet(), App.CtrlMouseYGet()), (101, 121))

    def test_mouse_is_present(self):
        self.assertTrue(App.CtrlMouseIsPresentCheck())


class CloseRequests(WindowTestCase):
    def test_close_during_the_cycle_ends_it_and_keeps_the_window(self):
        c = Cycle([
            lambda: App.ModClipSet(1),
            lambda: BfTest.Close(),
            lambda: self.fail("the cycle went on after the close request"),
        ]).run()
        self.assertEqual(c.frame, 2)
        info = BfTest.WindowInfo()
        self.assertIsNotNone(info)
        self.assertTrue(info["visible"])
        # The close request also turned confinement off for good.
        self.assertFalse(info["confined"])
        Cycle([lambda: App.ModClipSet(1)]).run()
        self.assertTrue(BfTest.WindowInfo()["confined"])
        App.ModClipSet(0)
        self.assertFalse(BfTest.WindowInfo()["confined"])

    def test_close_queued_before_the_cycle_is_dropped(self):
        BfTest.Close()
        c = Cycle([None, None, None]).run()
        self.assertEqual(c.frame, 4)  # ran until the script stopped it
        self.assertEqual(BfTest.Pending(), 0)

    def test_messages_after_a_stop_wait_for_the_next_cycle(self):
        def key(vk, down):
            c.calls.append(("key", vk, down, App.CtrlVKeyCheck(vk)))
            App.CycleStop()

        c = Cycle([lambda: (BfTest.KeyDown(VK_A), BfTest.KeyUp(VK_A))])
        c.key = key
        c.run()
        self.assertEqual(c.of("key"), [(VK_A, 1, True)])
        self.assertTrue(App.CtrlVKeyCheck(VK_A))
        c2 = Cycle([None]).run()
        self.assertEqual(c2.of("key"), [(VK_A, 0, True)])
        self.assertFalse(App.CtrlVKeyCheck(VK_A))


class Confinement(WindowTestCase):
    def test_confinement_follows_activation(self):
        states = []
        look = lambda: states.append(BfTest.WindowInfo()["confined"])
        Cycle([
            lambda: App.ModClipSet(),
            lambda: (look(), BfTest.Focus(False)),
            lambda: (look(), BfTest.Focus(True)),
            look,
            lambda: App.ModClipSet(0),
            look,
        ]).run()
        self.assertEqual(states, [True, False, True, False])

    def test_clip_set_while_inactive_waits_for_activation(self):
        states = []
        look = lambda: states.append(BfTest.WindowInfo()["confined"])
        Cycle([
            lambda: BfTest.Focus(False),
            lambda: (App.ModClipSet(1), look(), BfTest.Focus(True)),
            look,
        ]).run()
        self.assertEqual(states, [False, True])
        App.ModClipSet(0)


class Activation(WindowTestCase):
    def test_is_active_follows_the_focus(self):
        active = []
        Cycle([
            lambda: (active.append(App.ModIsActive()), BfTest.Focus(False)),
            lambda: (active.append(App.ModIsActive()), BfTest.Focus(True)),
            lambda: active.append(App.ModIsActive()),
        ]).run()
        self.assertEqual(active, [True, False, True])

    def test_activation_rereads_the_pointer_and_drops_buttons(self):
        seen = []
        Cycle([
            lambda: (BfTest.MouseButton(0, True), BfTest.Focus(False)),
            lambda: BfTest.PointerSet(300, 200),
            lambda: BfTest.Focus(True),
            lambda: seen.append((App.CtrlMouseGet(), App.CtrlMouseKeyCheck(0))),
        ]).run()
        self.assertEqual(seen, [((300, 200), False)])

    def test_minimized_window_runs_no_frames_until_restored(self):
        def minimize():
            App.ModMinMainWnd(1, "ignored", x=2)
            self.assertTrue(BfTest.WindowInfo()["minimized"])
            # The user restores the window while the engine waits.
            BfTest.Defer(True)
            BfTest.Restore()
            BfTest.Defer(False)

        waits, frames = BfTest.Waits(), BfTest.FramesRun()
        c = Cycle([minimize]).run()
        # Frame 0, one pass without a frame while minimized, frame 1.
        self.assertEqual(c.frame, 2)
        self.assertEqual(BfTest.FramesRun() - frames, 3)
        self.assertEqual(BfTest.Waits() - waits, 1)
        self.assertFalse(BfTest.WindowInfo()["minimized"])
        self.assertTrue(App.ModIsActive())


bftest.run(globals())
