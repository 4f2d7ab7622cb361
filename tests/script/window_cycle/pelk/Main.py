"""The frame cycle and the engine clock through the real host, on the
headless backend's frame clock."""
import unittest

import App
import BfTest
import bftest


class Frames:
    """A cycle whose frame i first records the step and the clocks, then
    runs script[i]; it stops after the last entry."""

    def __init__(self, script):
        self.script = list(script)
        self.steps, self.times, self.cycle_times = [], [], []

    def update(self, step):
        i = len(self.steps)
        self.steps.append(step)
        self.times.append(App.TimeGet())
        self.cycle_times.append(App.CycleTime())
        if i < len(self.script):
            if self.script[i]:
                self.script[i]()
        else:
            App.CycleStop()

    def run(self):
        App.CycleRun(self.update, lambda: None)
        return self


class Cycle(unittest.TestCase):
    def setUp(self):
        self.assertTrue(App.GfxInit(0))
        BfTest.ClockAutoStep(0)

    def tearDown(self):
        App.GfxFInit()

    def test_steps_come_from_the_frame_clock(self):
        start = App.TimeGet()
        f = Frames([lambda: BfTest.ClockAdvance(16), lambda: BfTest.ClockAdvance(17), None]).run()
        self.assertEqual(f.steps, [0, 16, 17, 0])
        self.assertEqual(f.cycle_times, f.steps)
        self.assertEqual(App.TimeGet() - start, 33)

    def test_step_across_the_clock_wrap_is_small_and_positive(self):
        BfTest.ClockSet(0xFFFFFFF0)
        f = Frames([lambda: BfTest.ClockAdvance(0x25), None]).run()
        self.assertEqual(f.steps[1], 0x25)
        self.assertEqual(BfTest.ClockGet(), 0x15)

    def test_automatic_step(self):
        BfTest.ClockAutoStep(20)
        f = Frames([None, None]).run()
        self.assertEqual(f.steps, [20, 20, 20])

    def test_inactive_frames_have_step_zero_and_keep_the_clock(self):
        advance = lambda: BfTest.ClockAdvance(50)
        f = Frames([
            lambda: BfTest.Focus(False),
            advance, advance, advance,
            lambda: (BfTest.Focus(True), BfTest.ClockAdvance(70)),
            lambda: BfTest.ClockAdvance(30),
            None,
        ]).run()
        self.assertEqual(f.steps[1:5], [0, 0, 0, 0])
        self.assertEqual(f.cycle_times[1:5], [0, 0, 0, 0])
        self.assertEqual(len(set(f.times[:6])), 1)
        # Activation restarts the step: the time spent inactive (including
        # the 70 ms before the activation arrived) never counts.
        self.assertEqual(f.steps[5:7], [0, 30])
        self.assertEqual(f.times[-1] - f.times[0], 30)

    def test_inactive_window_waits_for_a_message_between_frames(self):
        waits = BfTest.Waits()
        Frames([lambda: BfTest.Focus(False), None, None, lambda: BfTest.Focus(True), None]).run()
        # Frames 1, 2 and 3 ran inactive; after 1 and 2 the loop waited,
        # after 3 the activation was already queued.
        self.assertEqual(BfTest.Waits() - waits, 2)

    def test_time_is_past_on_the_wrapping_clock(self):
        now = App.TimeGet()
        cases = [(now, True), (now + 1, False), (now - 1, True),
                 (now + 2**31, True), (now - 2**31, True), (now + 2**31 - 1, False)]
        for t, past in cases:
            with self.subTest(offset=t - now):
                self.assertIs(App.TimeIsPast(t % 2**32), past)
        self.assertEqual(App.TimePast((now + 5) % 2**32), -5)

    def test_stop_and_restart_end_the_cycle(self):
        for stop in (App.CycleStop, lambda: App.CycleReStart(App.ReStartModeNone)):
            f = Frames([stop, lambda: self.fail("frame after the stop")]).run()
            self.assertEqual(len(f.steps), 1)

    def test_errors_in_callables_are_printed_and_the_cycle_goes_on(self):
        f = Frames([lambda: 1 / 0, None])
        App.CycleRun(f.update, "not callable")
        self.assertEqual(len(f.steps), 3)

    def test_argument_errors(self):
        with self.assertRaises(TypeError):
            App.CycleRun(lambda s: None)
        with self.assertRaises(TypeError):
            App.CycleRun(*([lambda *a: None] * 7))

    def test_none_handlers_count_as_missing(self):
        def press():
            BfTest.KeyDown(65)
            BfTest.MouseMove(5, 5)
            BfTest.MouseButton(0, True)

        f = Frames([press, None])
        App.CycleRun(f.update, lambda: None, None, None, None, None)
        self.assertEqual(len(f.steps), 3)


class WithoutWindow(unittest.TestCase):
    def test_cycle_runs_without_a_window(self):
        self.assertIsNone(BfTest.WindowInfo())
        f = Frames([None]).run()
        self.assertEqual(len(f.steps), 2)


bftest.run(globals())
