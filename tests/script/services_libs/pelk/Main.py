"""The outside libraries through their recording stand-ins (found through
LD_LIBRARY_PATH): the event log bound once per process, given the clock
every frame and let go at the end of the first pass; the high-score library
bound by the script, every HScore function forwarded, the window minimised
for its views, and KwHScoreFInit called when the pass ends."""
import os
import sys
import unittest

import App
import BfTest
import bftest

CALLS = os.path.join(os.environ["BF_TEST_TMP"], "calls.log")


def calls():
    with open(CALLS, encoding="latin-1") as f:
        return f.read().splitlines()


class Since:
    """The calls recorded from now on."""

    def __init__(self):
        self.start = len(calls())

    def get(self):
        return calls()[self.start:]


class EventLog(unittest.TestCase):
    def test_bound_at_start_and_forwarding(self):
        self.assertIs(App.LogDll(), True)
        self.assertEqual(calls()[0], "Init 1")
        rec = Since()
        cases = [
            (lambda: App.LogGameStart("go"), True, "LogGameStart go"),
            (lambda: App.LogGameStop("fail"), False, "LogGameStop fail"),
            (lambda: App.LogLvlStart("L1"), True, "LogLvlStart L1"),
            (lambda: App.LogLvlStop("L\xe9"), True, "LogLvlStop L\xe9"),
            (lambda: App.LogEvPositive("gem", "big"), True, "LogEvPositive gem big"),
            (lambda: App.LogEvNegative("high", "x"), False, "LogEvNegative high x"),
            (lambda: App.LogBonusCollect("star", "3"), True, "LogBonusCollect star 3"),
            (lambda: App.LogBonusUse("star", "2"), True, "LogBonusUse star 2"),
            (lambda: App.LogStateChange("speed", 1.5), True, "LogStateChange speed 1.5"),
            (lambda: App.LogMenuChange("main"), True, "LogMenuChange main"),
            (App.LogSend, True, "Send"),
            (App.LogIsSendEnabled, False, "IsSendEnabled"),
        ]
        for call, result, line in cases:
            with self.subTest(line=line):
                self.assertIs(call(), result)
        self.assertEqual(rec.get(), [line for _, _, line in cases])

    def test_argument_errors_name_the_format(self):
        for call, name in [(lambda: App.LogBonusCollect("a"), "LogCollect()"),
                           (lambda: App.LogBonusUse(1, "b"), None),
                           (lambda: App.LogStateChange("s"), "LogStateChange()")]:
            with self.assertRaises(TypeError) as e:
                call()
            if name:
                self.assertIn(name, str(e.exception))

    def test_every_frame_passes_the_clock(self):
        self.assertTrue(App.GfxInit(0))
        BfTest.ClockAutoStep(20)
        rec = Since()
        frames = []

        def update(step):
            frames.append(App.TimeGet())
            if len(frames) == 3:
                App.CycleStop()
        App.CycleRun(update, lambda: None)
        App.GfxFInit()
        self.assertEqual(rec.get(), ["Frame %d" % t for t in frames])
        self.assertEqual(frames[2] - frames[0], 40)


class HighScoreLibrary(unittest.TestCase):
    def test_1_binding(self):
        with self.assertRaises(RuntimeError):
            App.HScoreTop()
        rec = Since()
        self.assertIs(App.HScoreDll(), True)
        self.assertIs(App.HScoreDll(), True)
        self.assertEqual(rec.get(), [])  # binding calls nothing

    def test_2_forwarding(self):
        rec = Since()
        cases = [
            (lambda: App.HScoreEnsure(2, 3, "ABC"), None, ["KwHScoreInit 3 2 ABC"]),
            (lambda: App.HScoreGet(1), [("ABC0", 1000), ("ABC1", 999), ("ABC2", 998)],
             ["KwHScoreNameGet 0 1", "KwHScoreValGet 0 1", "KwHScoreNameGet 1 1", "KwHScoreValGet 1 1",
              "KwHScoreNameGet 2 1", "KwHScoreValGet 2 1"]),
            (lambda: App.HScoreNameGet(1, 2), "ABC2", ["KwHScoreNameGet 2 1"]),
            (lambda: App.HScoreNameSet(0, 1, "Zed"), None, ["KwHScoreNameSet 1 Zed 0"]),
            (lambda: App.HScoreClear("Q"), None, ["KwHScoreClear Q"]),
            # The library takes Latin-1: letters beyond it reach it as '?'.
            (lambda: App.HScoreNameSet(0, 1, "\u017baneta"), None, ["KwHScoreNameSet 1 ?aneta 0"]),
            (lambda: App.HScoreClear("\u3055\u304f\U0001F409"), None, ["KwHScoreClear ???"]),
            (lambda: App.HScoreGameNew(3, 9), None, ["KwHScoreGameNew2 3 9"]),
            (lambda: App.HScoreScoreAdd(50), None, ["KwHScoreGameScoreAdd 50"]),
            (lambda: App.HScoreLifeAdd(-1), None, ["KwHScoreGameLifesAdd -1"]),
            (lambda: (App.HScoreScoreGet(), App.HScoreLifeGet()), (50, 2), []),
            (lambda: App.HScoreBestPlace(0, 1, 1), 2, ["KwHScoreGameEndOk"]),
            (lambda: App.HScoreLifeSet(3), None, ["KwHScoreGameLifesSet 3"]),
            (lambda: App.HScoreBestPlace(7, 1, 1), None, ["KwHScoreGameEndOk"]),
            (lambda: App.HScoreScoreSet(7), None, ["KwHScoreGameScoreSet 7"]),
            (lambda: App.HScoreLvlNew(4), None, ["KwHScoreLvlNew 4"]),
            (App.HScoreSave, None, ["KwHScoreGameSave (null)"]),
            (lambda: App.HScoreSave("s1"), None, ["KwHScoreGameSave s1"]),
            (lambda: App.HScoreLoad("saved"), True, ["KwHScoreGameLoad 0 saved"]),
            (App.HScoreLoad, False, ["KwHScoreGameLoad 0 (null)"]),
            (lambda: App.HScoreEnsure(2, 3, "\u0395\u03bb"), None, ["KwHScoreInit 3 2 ??"]),
        ]
        for call, result, lines in cases:
            with self.subTest(lines=lines):
                rec = Since()
                self.assertEqual(call(), result)
                self.assertEqual(rec.get(), lines)
        for call, message in [(lambda: App.HScoreNameGet(2, 0), "not valid compl 2"),
                              (lambda: App.HScoreNameSet(0, 3, "x"), "not valid pos 3")]:
            with self.assertRaises(ValueError) as e:
                call()
            self.assertEqual(str(e.exception), message)

    def test_3_views_minimise_the_window(self):
        self.assertTrue(App.GfxInit(0))
        for call, line in [(App.HScoreTop, "KwHScoreLook"), (App.HScoreSend, "KwHScoreSend")]:
            BfTest.Restore()
            self.assertFalse(BfTest.WindowInfo()["minimized"])
            rec = Since()
            self.assertIsNone(call())
            self.assertTrue(BfTest.WindowInfo()["minimized"])
            self.assertEqual(rec.get(), [line])
        App.GfxFInit()

    def test_4_place_counts_the_library_reports_are_bounded(self):
        self.assertIs(App.HScoreDll(), True)
        App.HScoreEnsure(1, 2, "B")
        cases = [("50000000", 4096), ("-5", 0), ("3", 3)]
        for reported, read in cases:
            os.environ["BF_STUB_PLACES"] = reported
            try:
                got = App.HScoreGet(0)
            finally:
                del os.environ["BF_STUB_PLACES"]
            self.assertEqual(len(got), read, reported)
            if got:
                self.assertEqual(got[-1][0], "B%d" % (read - 1))


class AfterRestart(unittest.TestCase):
    def test_the_first_pass_let_both_libraries_go(self):
        lines = calls()
        self.assertEqual(lines.count("Init 1"), 1)
        self.assertEqual(lines[-2:], ["KwHScoreFInit", "FInit"])

    def test_the_event_log_stays_off(self):
        self.assertIs(App.LogDll(), False)
        self.assertIs(App.LogGameStart("again"), False)
        self.assertNotIn("LogGameStart again", calls())

    def test_the_high_score_library_can_be_bound_again(self):
        with self.assertRaises(RuntimeError) as e:
            App.HScoreSend()
        self.assertEqual(str(e.exception), "hscore dll not found")
        self.assertIs(App.HScoreDll(), True)
        App.HScoreEnsure(1, 2, "B")
        self.assertEqual(App.HScoreGet(0), [("B0", 1000), ("B1", 999)])


if App.RCfgIntGet("Pass", 0) == 0:
    loader = unittest.TestLoader()
    suite = unittest.TestSuite([loader.loadTestsFromTestCase(EventLog),
                                loader.loadTestsFromTestCase(HighScoreLibrary)])
    if unittest.TextTestRunner(stream=sys.stderr, verbosity=2).run(suite).wasSuccessful():
        App.RCfgIntSet("Pass", 1)
        App.CycleReStart(App.ReStartModeReStart)
    else:
        print("BFTEST RESULT: FAILED")
else:
    bftest.run({"AfterRestart": AfterRestart})
