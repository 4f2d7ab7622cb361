"""App utilities through the real host: dotted attribute paths, ForEach,
TypeSome, Quest, GlLog, paths and version, the constants, RandType,
ProfTimerType and the engine clock readings. The whole suite runs twice, in
two interpreters of one process, so the engine types are proven to survive
a restart."""
import contextlib
import io
import os
import re
import struct
import sys
import time
import unittest

import App
import DDraw
import bftest

STATE = os.path.join(os.environ["BF_TEST_TMP"], "apputils.pass")
M32 = 0xFFFFFFFF


# ---- A model of the generator, driven from one observed draw ----

class Model:
    """The low 15 bits of the generator's state step on their own, so one
    observed draw fixes every following one."""

    def __init__(self, draw):
        self.low = draw

    def draw(self):
        self.low = (self.low * 1664525 + 1013904223) & 0x7FFF
        return self.low


def synced(rng):
    # Lim(32768) returns the draw itself.
    return Model(rng.Lim(32768))


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


class Node:
    pass


def tree():
    root = Node()
    root.a = Node()
    root.a.b = Node()
    root.a.b.c = 42
    root.n = 7
    return root


class Raising:
    @property
    def boom(self):
        raise RuntimeError("inner failure")


class Anything:
    """Answers every attribute name it is asked for."""

    def __getattr__(self, name):
        return self


# ---- Dotted attribute paths ----

class AttrPaths(unittest.TestCase):
    def test_get_follows_the_path(self):
        o = tree()
        for path, want in [("a.b.c", 42), ("n", 7), (b"a.b.c", 42), ("a.b.c.real", 42)]:
            self.assertEqual(App.AttrGet(o, path), want, path)
        self.assertIs(App.AttrGet(o, "a.b"), o.a.b)

    def test_failures_name_the_rest_of_the_path(self):
        o = tree()
        cases = [
            ("x.y", "x.y"), ("a.x.c", "x.c"), ("a.b.x", "x"), ("a.b.c.x.y", "x.y"),
            ("a..b", ".b"), (".a", ".a"), ("a.", ""), ("", ""), ("a.b.c.", ""),
        ]
        for path, rest in cases:
            with self.assertRaises(ValueError, msg=path) as cm:
                App.AttrGet(o, path)
            self.assertEqual(str(cm.exception), "can't navigate attribute: " + rest)
            # The default replaces every such failure.
            self.assertEqual(App.AttrGet(o, path, 7), 7, path)
            self.assertFalse(App.AttrCheck(o, path), path)

    def test_default_none_counts_as_given(self):
        self.assertIsNone(App.AttrGet(tree(), "x.y", None))

    def test_empty_components_never_exist(self):
        o = Anything()
        self.assertIs(App.AttrGet(o, "p.q"), o)
        for path in ["p..q", ".p", "p.", ""]:
            self.assertFalse(App.AttrCheck(o, path), path)
            self.assertEqual(App.AttrGet(o, path, 3), 3, path)
            with self.assertRaises(ValueError):
                App.AttrSet(o, path, 1)

    def test_a_raising_step_becomes_the_navigation_error_with_its_cause(self):
        o = Node()
        o.r = Raising()
        with self.assertRaises(ValueError) as cm:
            App.AttrGet(o, "r.boom.x")
        self.assertEqual(str(cm.exception), "can't navigate attribute: boom.x")
        self.assertIsInstance(cm.exception.__cause__, RuntimeError)
        self.assertEqual(App.AttrGet(o, "r.boom", "d"), "d")
        self.assertFalse(App.AttrCheck(o, "r.boom"))

    def test_set_sets_the_last_attribute(self):
        o = tree()
        self.assertIsNone(App.AttrSet(o, "a.b.z", 5))
        self.assertEqual(o.a.b.z, 5)
        App.AttrSet(o, "n", "seven")
        self.assertEqual(o.n, "seven")
        App.AttrSet(o, b"a.b.c", 1)
        self.assertEqual(o.a.b.c, 1)

    def test_set_failures(self):
        o = tree()
        for path, rest in [("a.q.z", "q.z"), ("a.b.c.real", "real"), ("a.", ""), ("", "")]:
            with self.assertRaises(ValueError, msg=path) as cm:
                App.AttrSet(o, path, 1)
            self.assertEqual(str(cm.exception), "can't navigate attribute: " + rest)
        self.assertFalse(hasattr(o.a, ""))

    def test_check(self):
        o = tree()
        self.assertIs(App.AttrCheck(o, "a.b.c"), True)
        self.assertIs(App.AttrCheck(o, "a.b.c", "ignored"), True)
        self.assertIs(App.AttrCheck(o, "a.c"), False)

    def test_argument_errors(self):
        for call in [lambda: App.AttrGet(tree()), lambda: App.AttrGet(tree(), 5),
                     lambda: App.AttrSet(tree(), "a"), lambda: App.AttrCheck()]:
            self.assertRaises(TypeError, call)


# ---- ForEach, TypeSome, Quest, GlLog ----

class Iteration(unittest.TestCase):
    def test_calls_once_per_item_in_order(self):
        for container, want in [([3, 1, 2], [3, 1, 2]), ((1, "x"), [1, "x"]),
                                ({"k": 1, "j": 2}, ["k", "j"]), ("ab", ["a", "b"]),
                                ((i * i for i in range(4)), [0, 1, 4, 9]), ([], [])]:
            seen = []
            self.assertIsNone(App.ForEach(seen.append, container))
            self.assertEqual(seen, want)

    def test_not_iterable(self):
        for container in [5, None, object()]:
            with self.assertRaises(ValueError) as cm:
                App.ForEach(print, container)
            self.assertEqual(str(cm.exception), "can't pool iter from container")

    def test_iterator_failure_propagates(self):
        def items():
            yield 1
            yield 2
            raise KeyError("broken source")
        seen = []
        with self.assertRaises(KeyError):
            App.ForEach(seen.append, items())
        self.assertEqual(seen, [1, 2])

    def test_raising_callable_is_printed_and_stops_the_loop(self):
        seen = []

        def f(x):
            seen.append(x)
            if x == 2:
                raise ZeroDivisionError("callback failed on 2")
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            self.assertIsNone(App.ForEach(f, [1, 2, 3, 4]))
        self.assertEqual(seen, [1, 2])
        self.assertIn("ZeroDivisionError: callback failed on 2", err.getvalue())
        self.assertIsNone(sys.exc_info()[1])

    def test_not_callable_is_printed_too(self):
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            self.assertIsNone(App.ForEach(5, [1, 2]))
        self.assertIn("TypeError", err.getvalue())

    def test_exit_request_in_callable_is_obeyed(self):
        seen = []

        def f(x):
            seen.append(x)
            sys.exit(3)
        with self.assertRaises(SystemExit):
            App.ForEach(f, [1, 2])
        self.assertEqual(seen, [1])

    def test_type_some_is_exact(self):
        class Sub(int):
            pass
        for obj, typ, want in [(True, int, False), (True, bool, True), (1, int, True),
                               (Sub(1), int, False), (Sub(1), Sub, True), (int, type, True),
                               ("s", str, True), (None, type(None), True)]:
            self.assertIs(App.TypeSome(obj, typ), want, (obj, typ))
        self.assertRaises(TypeError, App.TypeSome, 1, 5)

    def test_quest(self):
        a, b = object(), object()
        for cond, want in [(1, a), (0, b), ([], b), ([0], a), ("", b), (None, b)]:
            self.assertIs(App.Quest(cond, a, b), want, cond)

        class Bad:
            def __bool__(self):
                raise RuntimeError("no truth")
        self.assertRaises(RuntimeError, App.Quest, Bad(), a, b)

    def test_gl_log_drops_latin1_text(self):
        self.assertIsNone(App.GlLog("level done"))
        self.assertIsNone(App.GlLog("caf\xe9"))
        self.assertIsNone(App.GlLog(b"raw \xff"))
        self.assertRaises(UnicodeEncodeError, App.GlLog, "\u20ac")
        self.assertRaises(TypeError, App.GlLog, 5)
        self.assertRaises(TypeError, App.GlLog)


# ---- Paths, version, constants ----

class PathsAndConstants(unittest.TestCase):
    def test_exe_path_and_name(self):
        exe = os.path.realpath("/proc/self/exe")
        path = App.AppPathGet()
        self.assertTrue(path.endswith("/"))
        self.assertEqual(path, os.path.dirname(exe) + "/")
        self.assertEqual(App.AppExeNameGet(), "brackenfold")

    def test_common_path_is_the_created_shared_folder(self):
        common = App.AppPathGetCommon()
        self.assertEqual(common, os.path.join(os.environ["XDG_DATA_HOME"],
                                              "Wendmark", "Brackenfold") + "/")
        self.assertTrue(os.path.isdir(common))

    def test_version(self):
        self.assertRegex(App.AppVersionGet(), r"^\d+\.\d+\.\d+$")

    def test_no_argument_functions_take_none(self):
        for fn in [App.AppPathGet, App.AppPathGetCommon, App.AppExeNameGet, App.AppVersionGet,
                   App.TimeGet, App.CycleTime]:
            self.assertRaises(TypeError, fn, 1)

    def test_constants(self):
        table = {
            "CtrlMouseLeft": 0, "CtrlMouseMid": 2, "CtrlMouseRight": 1,
            "CtrlKeyLeft": 0, "CtrlKeyTop": 2, "CtrlKeyRight": 1, "CtrlKeyBottom": 3,
            "CtrlKeyFire1": 4, "CtrlKeyFire2": 5,
            "CtrlJoyLeft": 0, "CtrlJoyTop": 1, "CtrlJoyRight": 2, "CtrlJoyBottom": 3,
            "CtrlJoyFire1": 4, "CtrlJoyFire2": 5,
            "VKJoyLeft": 0, "VKJoyTop": 1, "VKJoyRight": 2, "VKJoyBottom": 3,
            "VKJoyBtn1": 4, "VKJoyBtn2": 5, "VKJoyBtn3": 6, "VKJoyBtn4": 7,
            "HScoreNameLen": 14,
            "ReStartModeCfg": 0, "ReStartModeNone": 3, "ReStartModeReStart": 2,
            "VK_PAUSE": 19, "VK_ESCAPE": 27, "VK_RETURN": 13, "VK_SPACE": 32,
            "VK_LEFT": 37, "VK_UP": 38, "VK_RIGHT": 39, "VK_DOWN": 40, "VK_TAB": 9,
            "VK_HOME": 36, "VK_END": 35, "VK_PRIOR": 33, "VK_NEXT": 34, "VK_BACK": 8,
            "VK_DELETE": 46, "VK_SHIFT": 16, "VK_MENU": 18, "VK_CONTROL": 17,
        }
        table.update({"VK_F%d" % n: 111 + n for n in range(1, 13)})
        for name, value in table.items():
            self.assertIs(type(getattr(App, name)), int, name)
            self.assertEqual(getattr(App, name), value, name)


# ---- RandType ----

class Rand(unittest.TestCase):
    def check_against_model(self, rng, calls):
        model = synced(rng)
        for name, args, expect in calls:
            for _ in range(200):
                want = expect(model, *args)
                got = getattr(rng, name)(*args)
                self.assertEqual(got, want, (name, args))
                self.assertIs(type(got), type(want), (name, args))

    def test_methods_follow_the_generator_bit_exactly(self):
        def rng_range(m, a, b):
            r = m.draw()
            return a + (((b - a) * r) >> 15) if a < b else a - (((a - b) * r) >> 15)

        def frange(m, a, b):
            a, b = f32(a), f32(b)
            return f32(a + f32(f32(m.draw() * f32(b - a)) / 32768))

        def flim(m, x):
            return f32(f32(m.draw() * f32(x)) / 32768)

        def prob(m, p, scale=32768):
            return not p < ((m.draw() * scale) >> 15)
        self.check_against_model(App.RandType(), [
            ("Range", (0, 10), rng_range), ("Range", (10, 0), rng_range),
            ("Range", (-5, 5), rng_range), ("Range", (5, 5), rng_range),
            ("Range", (-100000, 100000), rng_range), ("Range", (0, 10 ** 6), rng_range),
            ("Range", (-2 ** 31, 2 ** 31 - 1), rng_range),
            ("Lim", (100,), lambda m, n: (m.draw() * n) >> 15),
            ("Lim", (0,), lambda m, n: (m.draw() * n) >> 15),
            ("Lim", (1,), lambda m, n: (m.draw() * n) >> 15),
            ("Lim", (-100,), lambda m, n: ((m.draw() * (n & M32)) & M32) >> 15),
            ("FRange", (0.1, 0.7), frange), ("FRange", (-3.0, 1e6), frange),
            ("FLim", (3.3,), flim),
            ("Bool", (), lambda m: m.draw() > 16384),
            ("Prob", (16384,), prob), ("Prob", (50, 100), prob), ("Prob", (0,), prob),
            ("Prob", (32767,), prob), ("Prob", (7, 0), prob),
        ])

    def test_list_picks_and_errors(self):
        rng = App.RandType()
        items = list("abcdefg")
        model = synced(rng)
        for seq in [items, tuple(items)] * 50:
            self.assertEqual(rng.List(seq), seq[(len(seq) * model.draw()) // 32768])
        for arg, text in [([], "empty list"), ((), "empty tuple"),
                          ("abc", "obj are not coinainer"), ({1: 2}, "obj are not coinainer")]:
            with self.assertRaises(ValueError) as cm:
                rng.List(arg)
            self.assertEqual(str(cm.exception), text)
        # Failed picks take no step.
        self.assertEqual(rng.Lim(32768), model.draw())

    def test_list_swap_shuffles_in_place(self):
        rng = App.RandType()
        for count in [0, 1, 3]:
            items = list(range(9))
            model = synced(rng)
            want = list(items)
            for _ in range(len(want) * (count or 2)):
                i = (len(want) * model.draw()) >> 15
                j = (len(want) * model.draw()) >> 15
                want[i], want[j] = want[j], want[i]
            self.assertIsNone(rng.ListSwap(items, count) if count else rng.ListSwap(items))
            self.assertEqual(items, want)
        empty = []
        model = synced(rng)
        rng.ListSwap(empty)
        self.assertEqual(empty, [])
        self.assertEqual(rng.Lim(32768), model.draw())
        self.assertRaises(TypeError, rng.ListSwap, (1, 2))

    def test_edge_cases_over_many_draws(self):
        rng = App.RandType()
        for _ in range(2000):
            self.assertEqual(rng.Range(5, 5), 5)
            self.assertIn(rng.Range(10, 0), range(1, 11))
            self.assertIn(rng.Range(0, 10), range(0, 10))
            self.assertEqual(rng.Lim(1), 0)
            self.assertEqual(rng.Lim(0), 0)
            self.assertIs(rng.Prob(32767), True)

    def test_argument_errors(self):
        rng = App.RandType()
        for call, exc in [(lambda: rng.Range(2 ** 31, 0), OverflowError),
                          (lambda: rng.Lim(-2 ** 31 - 1), OverflowError),
                          (lambda: rng.Range("a", 1), TypeError),
                          (lambda: rng.Range(1), TypeError),
                          (lambda: rng.Bool(1), TypeError),
                          (lambda: rng.FLim("x"), TypeError)]:
            self.assertRaises(exc, call)

    def test_seeded_from_the_millisecond_clock(self):
        # The seed is the monotonic millisecond count at construction; its
        # low 15 bits decide every draw.
        before = time.monotonic_ns() // 1000000
        rng = App.RandType("any", "arguments", are="ignored")
        after = time.monotonic_ns() // 1000000
        first = rng.Lim(32768)
        self.assertIn(first, {Model(t & 0x7FFF).draw() for t in range(before, after + 1)})

    def test_objects_made_in_the_same_millisecond_agree(self):
        for _ in range(1000):
            before = time.monotonic_ns() // 1000000
            a, b = App.RandType(), App.RandType()
            if time.monotonic_ns() // 1000000 == before:
                break
        else:
            self.skipTest("no two objects made within one millisecond")
        self.assertEqual([a.Range(0, 1000) for _ in range(20)],
                         [b.Range(0, 1000) for _ in range(20)])

    def test_subclass(self):
        class Dice(App.RandType):
            def __init__(self, sides):  # does not call the base __init__
                self.sides = sides

            def Roll(self):
                return self.Range(1, self.sides + 1)
        d = Dice(6)
        self.assertIsInstance(d, App.RandType)
        self.assertFalse(App.TypeSome(d, App.RandType))
        rolls = {d.Roll() for _ in range(500)}
        self.assertEqual(rolls, {1, 2, 3, 4, 5, 6})

        class Passing(App.RandType):
            def __init__(self, *args):
                super().__init__(*args)
        self.check_against_model(Passing(1, 2), [("Bool", (), lambda m: m.draw() > 16384)])

    def test_objects_are_freed(self):
        class Sub(App.RandType):
            pass
        for typ in [App.RandType, Sub, App.ProfTimerType]:
            before = sys.getrefcount(typ)
            objs = [typ() for _ in range(1000)]
            self.assertEqual(sys.getrefcount(typ), before + 1000)
            del objs
            self.assertEqual(sys.getrefcount(typ), before, typ)


# ---- ProfTimerType ----

class ProfTimer(unittest.TestCase):
    @staticmethod
    def ns():
        return time.perf_counter_ns()

    def test_new_timer_reads_zero(self):
        self.assertEqual(App.ProfTimerType().TimeGet(), 0.0)
        self.assertEqual(App.ProfTimerType(1, "x", k=2).TimeGet(), 0.0)
        t = App.ProfTimerType()
        t.Start()
        self.assertEqual(t.TimeGet(), 0.0)

    def test_intervals_add_up(self):
        # Each measured interval lies inside the span bracketed by the
        # interpreter's own monotonic clock.
        t = App.ProfTimerType()
        inner = outer = 0
        for _ in range(2):
            o0 = self.ns()
            t.Start()
            i0 = self.ns()
            time.sleep(0.002)
            i1 = self.ns()
            t.Stop()
            o1 = self.ns()
            inner += i1 - i0
            outer += o1 - o0
            got = t.TimeGet() * 1e9
            self.assertGreaterEqual(got + 1, inner)
            self.assertLessEqual(got - 1, outer)
        self.assertGreaterEqual(inner, 4000000)

    def test_clear_and_clear_start_discard_earlier_intervals(self):
        t = App.ProfTimerType()
        t.Start()
        time.sleep(0.005)
        t.Stop()
        self.assertGreaterEqual(t.TimeGet(), 0.005)
        o0 = self.ns()
        t.ClearStart()
        t.Stop()
        o1 = self.ns()
        self.assertLessEqual(t.TimeGet() * 1e9 - 1, o1 - o0)
        t.Clear()
        self.assertEqual(t.TimeGet(), 0.0)

    def test_methods_take_no_arguments(self):
        t = App.ProfTimerType()
        for name in ["ClearStart", "Start", "Stop", "Clear", "TimeGet"]:
            self.assertRaises(TypeError, getattr(t, name), 1)

    def test_subclass(self):
        class Lap(App.ProfTimerType):
            def Lap(self):
                self.Stop()
                value = self.TimeGet()
                self.Start()
                return value
        lap = Lap()
        lap.ClearStart()
        self.assertGreaterEqual(lap.Lap(), 0.0)


# ---- The engine clock ----

class Clock(unittest.TestCase):
    def test_readings_are_ints(self):
        self.assertIs(type(App.TimeGet()), int)
        self.assertIs(type(App.CycleTime()), int)
        self.assertEqual(App.CycleTime(), 0)  # no frame has run in this game

    def test_time_is_past_on_the_wrapping_clock(self):
        now = App.TimeGet()
        for t, want in [(now, True), (now + 1, False), (now - 1, True),
                        (now + 2 ** 31, True), (now - 2 ** 31, True),
                        (now + 2 ** 31 - 1, False), (now - 2 ** 31 + 1, True),
                        (now + 2 ** 32, True), (now + 2 ** 32 + 1, False)]:
            self.assertIs(App.TimeIsPast(t), want, t - now)

    def test_time_past_is_signed(self):
        now = App.TimeGet()
        for t, want in [(now, 0), (now + 5, -5), (now - 7, 7), (now + 2 ** 32 - 3, 3),
                        (now + 2 ** 31, -2 ** 31), (now + 2 ** 31 + 1, 2 ** 31 - 1)]:
            self.assertEqual(App.TimePast(t), want, t - now)

    def test_argument_errors(self):
        for call in [lambda: App.TimeIsPast(), lambda: App.TimeIsPast("1"),
                     lambda: App.TimePast(1.5), lambda: App.TimePast(1, 2)]:
            self.assertRaises(TypeError, call)


def main():
    passed = os.path.exists(STATE)
    if not passed:
        # First pass: run the suite, then restart into a fresh interpreter
        # and run it again there; only the second pass reports.
        suite = unittest.TestSuite()
        loader = unittest.TestLoader()
        for value in list(globals().values()):
            if isinstance(value, type) and issubclass(value, unittest.TestCase):
                suite.addTests(loader.loadTestsFromTestCase(value))
        result = unittest.TextTestRunner(stream=sys.stderr, verbosity=1).run(suite)
        os.makedirs(os.path.dirname(STATE), exist_ok=True)
        with open(STATE, "w") as f:
            f.write("ok" if result.wasSuccessful() else "failed")
        # Engine objects left alive here are released with the interpreter.
        global survivors
        survivors = [App.RandType(), App.ProfTimerType(), type("R", (App.RandType,), {})()]
        # Drawing state a pass turned on does not reach the next pass.
        DDraw.ShapeSmoothSet(True)
        App.CycleReStart(App.ReStartModeReStart)
        return
    with open(STATE) as f:
        first = f.read()
    os.remove(STATE)

    class FirstPass(unittest.TestCase):
        def test_first_interpreter_passed(self):
            self.assertEqual(first, "ok")

        def test_smooth_shapes_start_off_again(self):
            self.assertFalse(DDraw.ShapeSmoothGet())
    globals()["FirstPass"] = FirstPass
    bftest.run(globals())


main()
