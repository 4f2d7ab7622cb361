"""The headless frame clock: real time by default, virtual time with
BRACKENFOLD_FRAME_MS (frames, sound and both renderers in step), and the
test module's clock functions taking it over.

The virtual runs are separate engine processes: BRACKENFOLD_FRAME_MS is read
once per process. They run this same module with BF_HEADLESS_ROLE set."""
import array
import json
import os
import time
import unittest

import App
import BfTest
import DSound
import bftest

FRAME_MS = 16
CLICK_FRAME = 3       # the click starts in this frame's update
STREAM_FRAME = 20     # the one-second stream starts here
TAKE_FRAME = 100      # the test takes the clock over here
TAKE_STEP = 5
LAST_FRAME = 103


def virtual_run():
    """The child's cycle: records each frame's step and clock, starts a
    click and a stream, then hands the clock to the test module."""
    App.GfxInit(0)
    App.SndInit()
    DSound.VolSet(DSound.VolTypeSnd, 128)
    DSound.VolSet(DSound.VolTypeMus, 128)
    click = DSound.BuffMake("Click", 1)
    stream = DSound.StreamMake("Long", DSound.VolTypeMus)
    rec = {"steps": [], "times": [], "renderer": BfTest.GfxDeviceState()[0]}

    def update(step):
        i = len(rec["steps"])
        rec["steps"].append(step)
        rec["times"].append(App.TimeGet())
        if i == CLICK_FRAME:
            click.Play()
            rec["click"] = App.TimeGet()
        elif i == STREAM_FRAME:
            stream.Play()
            rec["stream"] = App.TimeGet()
        elif i == TAKE_FRAME:
            BfTest.ClockAutoStep(TAKE_STEP)
        elif i == LAST_FRAME:
            App.CycleStop()

    App.CycleRun(update, lambda: None)
    stream.Stop()
    App.SndFInit()
    App.GfxFInit()
    print("HEADLESS_TIME " + json.dumps(rec))


def wav_samples(path):
    """The interleaved 16-bit samples of a WAV file the capture wrote."""
    with open(path, "rb") as f:
        data = f.read()
    a = array.array("h")
    a.frombytes(data[44:])
    return a


def first_sounding(samples, start=0, threshold=0):
    for i in range(start, len(samples)):
        if abs(samples[i]) > threshold:
            return i
    return None


class RealTime(unittest.TestCase):
    """Runs before any clock function of the test module is called."""

    def test_clock_follows_real_time(self):
        self.assertTrue(App.GfxInit(0))
        times, steps = [], []

        def update(step):
            steps.append(step)
            times.append(App.TimeGet())
            time.sleep(0.03)
            if len(steps) == 6:
                App.CycleStop()

        started = time.monotonic()
        App.CycleRun(update, lambda: None)
        elapsed_ms = (time.monotonic() - started) * 1000
        App.GfxFInit()
        # Frames 2..6 each began at least 30 ms after the one before.
        self.assertTrue(all(s >= 29 for s in steps[1:]), steps)
        self.assertGreaterEqual(times[-1] - times[0], 5 * 29)
        self.assertLessEqual(times[-1] - times[0], elapsed_ms + 1)


class VirtualTime(unittest.TestCase):
    """BRACKENFOLD_FRAME_MS in a child engine, through both renderers."""

    def run_child(self, render):
        wav = os.path.join(os.environ["BF_TEST_TMP"], "virtual-%s.wav" % render)
        env = {
            "BF_HEADLESS_ROLE": "virtual",
            "BRACKENFOLD_FRAME_MS": str(FRAME_MS),
            "BRACKENFOLD_RENDER": render,
            "BRACKENFOLD_AUDIO": "capture",
            "BRACKENFOLD_CAPTURE_WAV": wav,
        }
        if render == "gl" and "ASAN_OPTIONS" in os.environ:
            # Mesa's compiled code defeats full unwinding, and its drivers
            # keep allocations past unloading: the software run checks leaks.
            env["ASAN_OPTIONS"] = os.environ["ASAN_OPTIONS"] + ":detect_leaks=0:fast_unwind_on_malloc=1"
        status, out = bftest.spawn("/proc/self/exe", env=env)
        self.assertEqual(status, 0, out)
        lines = [l for l in out.splitlines() if l.startswith("HEADLESS_TIME ")]
        self.assertEqual(len(lines), 1, out)
        return json.loads(lines[0][len("HEADLESS_TIME "):]), wav_samples(wav)

    def test_frames_and_sound_keep_virtual_time(self):
        for render in ("soft", "gl"):
            with self.subTest(render=render):
                rec, samples = self.run_child(render)
                self.assertEqual(rec["renderer"], render)
                self.check_clock(rec)
                self.check_sound(rec, samples)

    def check_clock(self, rec):
        steps, times = rec["steps"], rec["times"]
        self.assertEqual(len(steps), LAST_FRAME + 1)
        # Every frame up to the take-over is exactly FRAME_MS later.
        self.assertEqual(steps[:TAKE_FRAME + 1], [FRAME_MS] * (TAKE_FRAME + 1))
        self.assertEqual(times[:TAKE_FRAME + 1], [FRAME_MS * (i + 1) for i in range(TAKE_FRAME + 1)])
        # The test module's automatic step rules from the next frame on.
        self.assertEqual(steps[TAKE_FRAME + 1:], [TAKE_STEP] * (LAST_FRAME - TAKE_FRAME))

    def check_sound(self, rec, samples):
        rate = 44100
        left = samples[0::2]
        # Sound advanced by every frame's step, fractions carried.
        self.assertEqual(len(left), sum(rec["steps"]) * rate // 1000)
        # The click starts at the sample of the frame it was started in.
        click_at = rec["click"] * rate // 1000
        onset = first_sounding(left)
        self.assertIsNotNone(onset)
        self.assertGreaterEqual(onset, click_at)
        self.assertLessEqual(onset, click_at + 2)
        # The stream sounds for its whole second, refilled as time advances
        # however fast the frames run.
        stream_at = rec["stream"] * rate // 1000
        self.assertIsNone(first_sounding(left[stream_at - 2000:stream_at]))
        window = 441
        quiet = [w for w in range(stream_at + window, stream_at + rate - 2 * window, window)
                 if max(abs(s) for s in left[w:w + window]) < 1000]
        self.assertEqual(quiet, [])


class TestTakesOver(unittest.TestCase):
    def test_clock_stands_still_once_a_test_sets_it(self):
        self.assertTrue(App.GfxInit(0))
        BfTest.ClockSet(1000)
        time.sleep(0.02)
        self.assertEqual(BfTest.ClockGet(), 1000)
        steps = []

        def update(step):
            steps.append(step)
            time.sleep(0.01)
            if len(steps) == 3:
                App.CycleStop()

        App.CycleRun(update, lambda: None)
        App.GfxFInit()
        self.assertEqual(steps, [0, 0, 0])
        self.assertEqual(BfTest.ClockGet(), 1000)


if os.environ.get("BF_HEADLESS_ROLE") == "virtual":
    virtual_run()
else:
    bftest.run(globals())
