"""The local high-score table through App: defaults, entering scores, names,
the exact errors and the running game's counters; the table reaching new
engine processes through the settings store, saved at the end of a pass and
by every name change; and engines killed while saving over and over leave
either the old or the new table."""
import os
import random
import signal
import time
import unittest

import App
import bftest

ROLE = os.environ.get("BF_HSCORE_ROLE")
TMP = os.environ["BF_TEST_TMP"]
STORE_DIR = os.path.join(os.environ["XDG_CONFIG_HOME"], "Falchery")


class Engine:
    """This game run once more in a new engine process with a role; its
    standard output is readable line by line while it runs."""

    def __init__(self, role):
        exe = os.readlink("/proc/self/exe")
        r, w = os.pipe()
        err = os.open(os.path.join(TMP, role + ".err"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
        env = dict(os.environ, BF_HSCORE_ROLE=role)
        self.pid = os.posix_spawn(exe, [exe], env, file_actions=[
            (os.POSIX_SPAWN_DUP2, w, 1), (os.POSIX_SPAWN_DUP2, err, 2), (os.POSIX_SPAWN_CLOSE, r)])
        os.close(w)
        os.close(err)
        self.out = os.fdopen(r, "r")

    def lines(self):
        return iter(self.out.readline, "")

    def finish(self):
        rest = self.out.read().splitlines()
        self.out.close()
        _, status = os.waitpid(self.pid, 0)
        return os.waitstatus_to_exitcode(status), rest


def table_in_new_engine():
    status, lines = Engine("reader").finish()
    assert status == 0, (status, lines)
    rows = [line for line in lines if line.startswith("ROW ")]
    return [eval(line[4:]) for line in rows]


def fresh_table():
    App.HScoreEnsure(1, 1, "x")
    App.HScoreEnsure(2, 3, "ABC")


class Table(unittest.TestCase):
    def setUp(self):
        fresh_table()

    def test_defaults_and_ensure_keeping_a_table(self):
        self.assertEqual(App.HScoreGet(0), [("ABC", 15), ("ABC", 10), ("ABC", 5)])
        self.assertEqual(App.HScoreGet(1), [("ABC", 30), ("ABC", 25), ("ABC", 20)])
        App.HScoreEnsure(2, 3, "Other")
        self.assertEqual(App.HScoreGet(0)[0], ("ABC", 15))
        App.HScoreClear("Zed")
        self.assertEqual(App.HScoreGet(1), [("Zed", 30), ("Zed", 25), ("Zed", 20)])
        App.HScoreEnsure(1, 10, "\xe9l\xe8ve")
        self.assertEqual([s for _, s in App.HScoreGet(0)], list(range(50, 0, -5)))
        self.assertEqual(App.HScoreNameGet(0, 9), "\xe9l\xe8ve")

    def test_best_place(self):
        App.HScoreNameSet(1, 0, "Pat")
        cases = [(10, 1, [("ABC", 15), ("Pat", 10), ("ABC", 10)]),
                 (4, None, [("ABC", 15), ("ABC", 10), ("ABC", 5)]),
                 (99, 0, [("Pat", 99), ("ABC", 15), ("ABC", 10)])]
        for score, place, row in cases:
            with self.subTest(score=score):
                fresh_table()
                self.assertEqual(App.HScoreBestPlace(0, score, 1), place)
                self.assertEqual(App.HScoreGet(0), row)

    def test_a_long_name_is_cut_and_becomes_the_default(self):
        App.HScoreNameSet(0, 2, "Abcdefghijklmnopqrstuvw")
        self.assertEqual(App.HScoreNameGet(0, 2), "Abcdefghijklmn")
        self.assertEqual(App.HScoreBestPlace(1, 26, 0), 1)
        self.assertEqual(App.HScoreNameGet(1, 1), "Abcdefghijklmn")
        self.assertEqual(App.HScoreNameLen, 14)

    def test_names_in_any_language(self):
        # Names beyond Latin-1 keep at most 14 bytes of UTF-8, cut between
        # characters.
        dragon = "\U0001F409"
        cases = [("\u017baneta", "\u017baneta"),
                 ("\u039d\u03af\u03ba\u03b7 \u03a0\u03b1\u03c0\u03b1", "\u039d\u03af\u03ba\u03b7 \u03a0\u03b1"),
                 ("\u3055\u304f\u3089\u3055\u304f\u3089", "\u3055\u304f\u3089\u3055"),
                 ("ab" + dragon * 4, "ab" + dragon * 3),
                 ("\u017b\0x", "\u017b"),  # the name ends at a NUL, as Latin-1 names do
                 ("J\xfcrgen", "J\xfcrgen")]
        for given, kept in cases:
            with self.subTest(given=ascii(given)):
                fresh_table()
                App.HScoreNameSet(0, 2, given)
                self.assertEqual(App.HScoreNameGet(0, 2), kept)
                self.assertEqual(App.HScoreBestPlace(1, 26, 0), 1)
                self.assertEqual(App.HScoreGet(1)[1], (kept, 26))
        App.HScoreEnsure(1, 2, "\u0395\u03bb\u03bb\u03ac\u03b4\u03b1")
        self.assertEqual(App.HScoreGet(0), [("\u0395\u03bb\u03bb\u03ac\u03b4\u03b1", 10),
                                            ("\u0395\u03bb\u03bb\u03ac\u03b4\u03b1", 5)])
        App.HScoreClear("\u017bo\u0142d")
        self.assertEqual(App.HScoreNameGet(0, 1), "\u017bo\u0142d")
        self.assertRaises(ValueError, App.HScoreClear, "\u017b\0x")
        self.assertRaises(UnicodeEncodeError, App.HScoreNameSet, 0, 0, "\u017b\ud800")

    def test_errors(self):
        cases = [
            (lambda: App.HScoreNameGet(2, 0), ValueError, "not valid compl 2"),
            (lambda: App.HScoreNameGet(0, -1), ValueError, "not valid pos -1"),
            (lambda: App.HScoreNameSet(0, 3, "x"), ValueError, "not valid pos 3"),
            (lambda: App.HScoreNameSet(-1, 0, "x"), ValueError, "not valid compl -1"),
            (lambda: App.HScoreGet(5), ValueError, "not valid compl 5"),
            (lambda: App.HScoreBestPlace(2, 1, 0), ValueError, "not valid compl 2"),
            (lambda: App.HScoreEnsure(256, 1, "x"), ValueError, "not valid hscore size"),
            (lambda: App.HScoreEnsure(1, 300, "x"), ValueError, "not valid hscore size"),
            (App.HScoreTop, RuntimeError, "hscore dll not found"),
            (App.HScoreSend, RuntimeError, "hscore dll not found"),
            (lambda: App.HScoreLoad(1), TypeError, None),
        ]
        for call, error, message in cases:
            with self.subTest(message=message):
                with self.assertRaises(error) as e:
                    call()
                if message:
                    self.assertEqual(str(e.exception), message)
        self.assertEqual(App.HScoreGet(0), [("ABC", 15), ("ABC", 10), ("ABC", 5)])

    def test_local_mode_of_the_library_functions(self):
        # No outside library is found here: both stay off.
        self.assertIs(App.HScoreDll(), False)
        self.assertIs(App.LogDll(), False)
        self.assertIs(App.LogGameStart("go"), False)
        self.assertIs(App.LogStateChange("speed", 2.0), False)
        self.assertIsNone(App.HScoreLvlNew(3))
        self.assertIsNone(App.HScoreSave())
        self.assertIsNone(App.HScoreSave("slot"))
        self.assertIs(App.HScoreLoad(), False)
        self.assertIs(App.HScoreLoad("slot"), False)
        name = App.HScoreDefaultName()
        self.assertTrue(name is None or 0 < len(name) <= 14)

    def test_counters(self):
        App.HScoreGameNew(3, 77)
        App.HScoreScoreAdd(50)
        App.HScoreScoreAdd(50)
        App.HScoreLifeAdd(-1)
        self.assertEqual((App.HScoreScoreGet(), App.HScoreLifeGet()), (100, 2))
        App.HScoreLifeSet(0)
        App.HScoreLifeAdd(-1)
        App.HScoreScoreSet(0xFFFFFFFF)
        App.HScoreScoreAdd(2)
        self.assertEqual((App.HScoreScoreGet(), App.HScoreLifeGet()), (1, -1))
        App.HScoreScoreSet(-2)
        self.assertEqual(App.HScoreScoreGet(), 0xFFFFFFFE)
        with self.assertRaises(TypeError) as e:
            App.HScoreScoreAdd()
        self.assertIn("HScoreScoreAdd()", str(e.exception))
        self.assertRaises(TypeError, App.HScoreLifeSet, "x")


class Persistence(unittest.TestCase):
    def test_1_the_table_saved_at_the_end_of_the_first_pass(self):
        self.assertEqual(table_in_new_engine(),
                         [[("Pat", 99), ("ABC", 15), ("ABC", 10)], [("ABC", 30), ("ABC", 25), ("ABC", 20)]])

    def test_2_a_name_change_saves_at_once(self):
        App.HScoreEnsure(2, 3, "ABC")
        App.HScoreBestPlace(1, 26, 5)
        App.HScoreNameSet(1, 1, "R\xe9mi")
        self.assertEqual(table_in_new_engine()[1], [("ABC", 30), ("R\xe9mi", 26), ("ABC", 25)])
        # A name beyond Latin-1 reaches the next process as it was.
        App.HScoreNameSet(0, 0, "\u017baneta")
        self.assertEqual(table_in_new_engine()[0], [("\u017baneta", 99), ("ABC", 15), ("ABC", 10)])

    def test_3_a_kill_during_repeated_saves_leaves_the_old_or_the_new_table(self):
        rng = random.Random(14)
        counts = []
        for round in range(4):
            saver = Engine("saver")
            done = 0
            for line in saver.lines():
                if line.startswith("saved "):
                    done = int(line.split()[1])
                    if done >= 3:
                        break
            time.sleep(rng.uniform(0, 0.05))
            os.kill(saver.pid, signal.SIGKILL)
            status, rest = saver.finish()
            self.assertEqual(status, -signal.SIGKILL)
            for line in rest:
                if line.startswith("saved "):
                    done = int(line.split()[1])
            counts.append(done)
            rows = table_in_new_engine()
            with self.subTest(round=round, saved=done):
                self.assertIn(rows[0][0], [("n%d" % done, 99), ("n%d" % (done + 1), 99)])
                self.assertEqual(rows[0][1:], [("ABC", 15), ("ABC", 10)])
                self.assertEqual(rows[1], [("ABC", 30), ("R\xe9mi", 26), ("ABC", 25)])
        print("saves before each kill:", counts)
        aside = [n for n in os.listdir(STORE_DIR) if ".corrupt-" in n]
        self.assertEqual(aside, [])


if ROLE == "reader":
    for row in range(2):
        print("ROW " + ascii(App.HScoreGet(row)))
elif ROLE == "saver":
    App.HScoreEnsure(2, 3, "ABC")
    i = 0
    while True:
        i += 1
        App.HScoreNameSet(0, 0, "n%d" % i)
        print("saved %d" % i, flush=True)
elif App.RCfgIntGet("Pass", 0) == 0:
    # First pass: the table cases, then an entry left unsaved until the
    # pass ends.
    import sys
    result = unittest.TextTestRunner(stream=sys.stderr, verbosity=2).run(
        unittest.TestLoader().loadTestsFromTestCase(Table))
    if result.wasSuccessful():
        fresh_table()
        App.HScoreNameSet(1, 0, "Pat")
        App.HScoreClear("ABC")
        App.HScoreBestPlace(0, 99, 1)
        App.RCfgIntSet("Pass", 1)
        App.CycleReStart(App.ReStartModeReStart)
    else:
        print("BFTEST RESULT: FAILED")
else:
    bftest.run({"Persistence": Persistence})
