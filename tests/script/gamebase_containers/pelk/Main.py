"""GameBase containers through the real module: the queue and its cursor
iterator (insertion and deletion rules, cursors whose item another method
removed), the two-dimensional arrays, the flag array, the timer service
(firing order, callbacks that raise, add or delete), exact messages,
subclassing and the collection of reference cycles."""
import contextlib
import gc
import io
import sys
import unittest
import weakref

import GameBase as G
import bftest


def items(q):
    return list(q)


def queue_of(*objs):
    q = G.QueueType()
    for o in objs:
        q.BackPush(o)
    return q


class Queue(unittest.TestCase):
    def test_ends(self):
        q = G.QueueType()
        q.BackPush(2)
        q.FrontPush(1)
        q.BackPush(None)
        self.assertEqual(items(q), [1, 2, None])
        self.assertEqual((q.FrontGet(), q.BackGet()), (1, None))
        self.assertEqual((q.FrontPop(), q.BackPop()), (1, None))
        self.assertEqual(items(q), [2])
        self.assertEqual(q.CountCalc(), 1)

    def test_empty_queue(self):
        q = G.QueueType()
        for method in (q.FrontGet, q.BackGet, q.FrontPop, q.BackPop):
            with self.assertRaises(IndexError) as cm:
                method()
            self.assertEqual(str(cm.exception), "list are empty")
        self.assertEqual((q.IsContain(), q.IsEmpty(), q.IsEmptyCheck(), q.CountCalc()), (False, True, True, 0))
        q.BackPush(0)
        self.assertEqual((q.IsContain(), q.IsEmpty(), q.IsEmptyCheck()), (True, False, False))

    def test_identity_search(self):
        a, b = [1], [1]
        q = queue_of(a, 5, a)
        self.assertFalse(q.FindCheck(b))
        self.assertFalse(q.FindAndDel(b))
        self.assertTrue(q.FindCheck(a))
        self.assertTrue(q.FindAndDel(a))
        self.assertEqual(items(q), [5, a])
        self.assertIs(items(q)[1], a)

    def test_copy(self):
        shared = object()
        q, other = queue_of(1), queue_of(shared, 3)
        q.Copy(other)
        self.assertEqual(items(q), [1, shared, 3])
        self.assertEqual(items(other), [shared, 3])
        q.Copy(q)  # into itself: the contents once more
        self.assertEqual(items(q), [1, shared, 3, 1, shared, 3])
        with self.assertRaises(TypeError):
            q.Copy([1, 2])

    def test_references_and_pool_blocks(self):
        obj = object()
        base = sys.getrefcount(obj)
        q = G.QueueType()
        for round_ in range(3):
            for i in range(1000):
                q.BackPush(obj)
            self.assertEqual(sys.getrefcount(obj), base + 1000)
            for i in range(500):
                q.FrontPop()
            q.FlushAll()
            self.assertEqual(sys.getrefcount(obj), base)
        q.BackPush(obj)
        del q
        self.assertEqual(sys.getrefcount(obj), base)

    def test_argument_errors(self):
        q = G.QueueType()
        for call, name in ((lambda: q.BackPush(), "BackPush"), (lambda: q.FrontPush(1, 2), "FrontPush"),
                           (lambda: q.IterInsAfter(1, 2), "IterInsAfter"), (lambda: q.Copy(), "Copy")):
            with self.assertRaises(TypeError) as cm:
                call()
            self.assertIn(name, str(cm.exception))


class Iterator(unittest.TestCase):
    def test_iteration(self):
        q = queue_of("a", "b", "c")
        it = iter(q)
        self.assertIs(iter(it), it)
        self.assertEqual(list(it), ["a", "b", "c"])
        self.assertRaises(StopIteration, next, it)
        self.assertIsInstance(it, G.QueueTypeIterType)
        with self.assertRaises(TypeError):
            G.QueueTypeIterType()

    def test_insert_and_delete_rules(self):
        # (items taken with next before the call, call, queue after, next item or None when exhausted)
        cases = [
            (0, lambda q, it: q.IterInsAfter(it, "x"), "abcx", "a"),
            (0, lambda q, it: q.IterInsBefore(it, "x"), "abcx", "a"),
            (2, lambda q, it: q.IterInsBefore(it, "x"), "axbc", "c"),
            (2, lambda q, it: q.IterInsAfter(it, "x"), "abxc", "c"),
            (3, lambda q, it: q.IterInsAfter(it, "x"), "abcx", None),
            (3, lambda q, it: q.IterInsBefore(it, "x"), "abxc", None),
            (0, lambda q, it: q.IterDelAllAfter(it), "", None),
            (1, lambda q, it: q.IterDelAllAfter(it), "a", None),
            (3, lambda q, it: q.IterDelAllAfter(it), "abc", None),
            (2, lambda q, it: q.IterDelAllBefore(it), "a", "a"),
            (0, lambda q, it: q.IterDelAllBefore(it), "abc", "a"),
            (1, lambda q, it: self.assertEqual(q.IterDelAndNext(it), "b"), "ac", "c"),
            (2, lambda q, it: self.assertEqual(q.IterDelAndNext(it), "c"), "ab", None),
            # The item under the cursor removed by other methods: the cursor moves on.
            (1, lambda q, it: q.FindAndDel(items(q)[1]), "ac", "c"),
            (0, lambda q, it: q.FrontPop(), "bc", "b"),
            (2, lambda q, it: q.BackPop(), "ab", None),
            (1, lambda q, it: q.FlushAll(), "", None),
            (1, lambda q, it: (q.FlushAll(), q.BackPush("z")), "z", None),
        ]
        for taken, call, after, following in cases:
            q = queue_of("a", "b", "c")
            it = iter(q)
            for _ in range(taken):
                next(it)
            call(q, it)
            self.assertEqual("".join(q), after, (taken, after))
            self.assertEqual(next(it, None), following, (taken, after))

    def test_delete_all_before_keeps_the_first(self):
        q = queue_of(1, 2, 3, 4)
        it = iter(q)
        next(it), next(it)
        q.IterDelAllBefore(it)
        self.assertEqual(items(q), [1, 4])
        self.assertEqual(list(it), [1, 4])

    def test_exhausted_and_foreign_iterators(self):
        q = queue_of(1)
        it = iter(q)
        next(it)
        for method in (q.IterDelAndNext, q.IterDelAllBefore):
            with self.assertRaises(ValueError) as cm:
                method(it)
            self.assertEqual(str(cm.exception), "iter are exhausted")
        self.assertEqual(items(q), [1])
        other = iter(queue_of(1))
        for call in (lambda: q.IterDelAllAfter(other), lambda: q.IterInsAfter(other, 2),
                     lambda: q.IterInsBefore(other, 2), lambda: q.IterDelAndNext(other),
                     lambda: q.IterDelAllBefore(other)):
            with self.assertRaises(ValueError) as cm:
                call()
            self.assertEqual(str(cm.exception), "iter not from this collection")
        self.assertEqual(items(q), [1])

    def test_many_cursors_on_one_queue(self):
        q = queue_of(*range(6))
        cursors = [iter(q) for _ in range(4)]
        for i, it in enumerate(cursors):
            for _ in range(i):
                next(it)
        q.IterDelAllAfter(cursors[2])  # removes 2..5; the cursor on 3 ends exhausted too
        self.assertEqual(items(q), [0, 1])
        self.assertEqual([next(it, None) for it in cursors], [0, 1, None, None])
        del cursors[1]  # a cursor that goes away leaves the others working
        self.assertEqual(q.IterDelAndNext(cursors[0]), 1)
        self.assertEqual(items(q), [0])


class Array2D(unittest.TestCase):
    def test_slots(self):
        a = G.Array2DType(3, 2)
        self.assertEqual((a.ulSizeX, a.ulSizeY), (3, 2))
        self.assertIsNone(a.ObjGet(2, 1))
        a.ObjSet(2, 1, "x")
        a.ObjSet(0, 0, None)
        self.assertEqual(a.ObjGet(2, 1), "x")
        self.assertEqual(a.ObjRgnCalc(), 1)
        self.assertEqual(a.ObjRgnCalc(0, 0, 2, 2), 0)
        self.assertEqual(a.ObjRgnCalc(2, 1, 3, 2), 1)
        a.FlushAll()
        self.assertEqual(a.ObjRgnCalc(), 0)
        with self.assertRaises(AttributeError):
            a.ulSizeX = 5

    def test_outside_the_grid(self):
        a = G.Array2DType(3, 2)
        for x, y in ((3, 0), (0, 2), (-1, 0), (0, -1), (2 ** 40, 0)):
            self.assertEqual(a.ObjGet(x, y, "dflt"), "dflt")
            self.assertIsNone(a.ObjGet(x, y, None))
            for call in (lambda: a.ObjGet(x, y), lambda: a.ObjSet(x, y, 1)):
                with self.assertRaises(ValueError) as cm:
                    call()
                self.assertEqual(str(cm.exception), "not valid get inds")
        for args in ((1, 0, 1, 2), (0, 0, 4, 2), (0, 1, 3, 1), (0, 0, 3, 3), (2, 0, 1, 2)):
            with self.assertRaises(ValueError) as cm:
                a.ObjRgnCalc(*args)
            self.assertEqual(str(cm.exception), "not valid ranges")

    def test_sizes_and_reinit(self):
        obj = object()
        base = sys.getrefcount(obj)
        a = G.Array2DType(4, 4)
        a.ObjSet(3, 3, obj)
        a.__init__(2, 5)
        self.assertEqual((a.ulSizeX, a.ulSizeY, a.ObjRgnCalc()), (2, 5, 0))
        self.assertEqual(sys.getrefcount(obj), base)
        for args in ((-1, 2), (2, -1)):
            with self.assertRaises(ValueError) as cm:
                G.Array2DType(*args)
            self.assertEqual(str(cm.exception), "not valid sizes")
        empty = G.Array2DType(0, 0)
        with self.assertRaises(ValueError):
            empty.ObjRgnCalc()
        with self.assertRaises(TypeError) as cm:
            G.Array2DType(1)
        self.assertIn("Array2D::__init__", str(cm.exception))
        with self.assertRaises(MemoryError):
            G.Array2DType(2 ** 32 - 1, 2 ** 32 - 1)


class FlagArray(unittest.TestCase):
    def test_bits(self):
        f = G.FlagArray(7, 9)  # 63 bits: two words
        self.assertFalse(any(f.Get(x, y) for x in range(7) for y in range(9)))
        for x, y in ((0, 0), (6, 4), (4, 4), (5, 4), (6, 8)):
            self.assertFalse(f.Set(x, y, 1))
            self.assertTrue(f.Set(x, y, True))
        self.assertEqual(sum(f.Get(x, y) for x in range(7) for y in range(9)), 5)
        self.assertTrue(f.Set(4, 4, 0))
        self.assertFalse(f.Get(4, 4))
        f.SetAll()
        self.assertTrue(all(f.Get(x, y) for x in range(7) for y in range(9)))
        f.SetAll(0)
        self.assertFalse(any(f.Get(x, y) for x in range(7) for y in range(9)))

    def test_outside(self):
        f = G.FlagArray(5, 2)
        self.assertEqual(f.Get(5, 0, "d"), "d")
        for call in (lambda: f.Get(5, 2), lambda: f.Set(5, 2, 1)):
            with self.assertRaises(ValueError) as cm:
                call()
            self.assertEqual(str(cm.exception), "not valid ind: 5\\2")
        f.__init__(6, 3)
        self.assertFalse(f.Get(5, 2))
        with self.assertRaises(ValueError) as cm:
            G.FlagArray(2 ** 33, 1)
        self.assertEqual(str(cm.exception), "not valid sizes")


class Timers(unittest.TestCase):
    def test_firing_order(self):
        log = []
        t = G.TSrvType()
        t.Add(20, log.append, ("late",))
        t.Add(10, log.append, ("first",))
        t.Add(10, log.append, ("second",))
        t.Add(0, log.append, ("now",))
        t.Cycle(0)
        self.assertEqual(log, ["now"])
        t.Cycle(9)
        self.assertEqual(log, ["now"])
        t.Cycle(1)
        self.assertEqual(log, ["now", "first", "second"])
        t.Cycle(100)
        self.assertEqual(log, ["now", "first", "second", "late"])

    def test_call_forms(self):
        got = []

        def record(*args, **kwargs):
            got.append((args, kwargs))

        t = G.TSrvType()
        item = t.Add(0, record)
        self.assertIsInstance(item, G.TSrvItemType)
        t.Add(0, record, (1, 2))
        t.Add(0, record, (3,), {"k": 4})
        t.Cycle(0)
        self.assertEqual(got, [((), {}), ((1, 2), {}), ((3,), {"k": 4})])
        for args in ((0, record, [1]), (0, record, (), [])):
            with self.assertRaises(TypeError):
                t.Add(*args)
        with self.assertRaises(TypeError):
            G.TSrvItemType()

    def test_exit_requests_end_the_call_and_the_rest_fire_later(self):
        for request in (SystemExit(4), KeyboardInterrupt()):
            log = []
            t = G.TSrvType()

            def leave(request=request):
                log.append("leave")
                raise request

            t.Add(0, leave)
            t.Add(0, log.append, ("next",))
            err = io.StringIO()
            with contextlib.redirect_stderr(err):
                with self.assertRaises(type(request)):
                    t.Cycle(0)
            self.assertEqual((log, err.getvalue()), (["leave"], ""))
            t.Cycle(0)
            self.assertEqual(log, ["leave", "next"])

    def test_exceptions_are_printed_and_the_rest_fire(self):
        log = []
        t = G.TSrvType()

        def bad():
            log.append("bad")
            raise RuntimeError("timer trouble")

        t.Add(5, bad)
        t.Add(5, log.append, ("after",))
        t.Add(5, 42)  # not callable
        t.Add(6, log.append, ("later",))
        err = io.StringIO()
        with contextlib.redirect_stderr(err):
            t.Cycle(10)
        self.assertEqual(log, ["bad", "after", "later"])
        self.assertIn("RuntimeError: timer trouble", err.getvalue())
        self.assertIn("TypeError", err.getvalue())

    def test_callbacks_that_add_and_delete(self):
        log = []
        t = G.TSrvType()
        victim = t.Add(3, log.append, ("victim",))

        def chain():
            log.append("chain")
            t.Add(0, log.append, ("added now",))
            t.Add(1, log.append, ("added later",))
            t.Del(victim)

        t.Add(2, chain)
        t.Cycle(3)
        self.assertEqual(log, ["chain", "added now"])
        t.Cycle(1)
        self.assertEqual(log, ["chain", "added now", "added later"])

    def test_delete(self):
        log = []
        t, other = G.TSrvType(), G.TSrvType()
        item = t.Add(1, log.append, ("x",))
        t.Del(item)
        t.Cycle(5)
        self.assertEqual(log, [])
        fired = t.Add(0, log.append, ("y",))
        t.Cycle(0)
        foreign = other.Add(1, log.append, ("z",))
        for call in (lambda: t.Del(item), lambda: t.Del(fired), lambda: t.Del(foreign)):
            with self.assertRaises(ValueError) as cm:
                call()
            self.assertEqual(str(cm.exception), "item not pending in this service")
        with self.assertRaises(TypeError):
            t.Del(5)
        t.Add(1, log.append, ("w",))
        t.FlushAll()
        t.Cycle(10)
        other.Cycle(1)
        self.assertEqual(log, ["y", "z"])

    def test_long_delays_keep_their_order(self):
        log = []
        t = G.TSrvType()
        t.Cycle(2 ** 32 - 5)
        t.Add(10, log.append, ("soon",))  # due beyond the 32-bit wrap of the clock
        t.Add(2 ** 32 - 1, log.append, ("far",))
        t.Cycle(9)
        self.assertEqual(log, [])
        t.Cycle(1)
        self.assertEqual(log, ["soon"])
        t.Cycle(2 ** 32 - 12)
        self.assertEqual(log, ["soon"])
        t.Cycle(1)
        self.assertEqual(log, ["soon", "far"])


class Lifetime(unittest.TestCase):
    def assertCollected(self, make):
        gc.collect()
        ref = make()
        self.assertIsNotNone(ref())
        gc.collect()
        self.assertIsNone(ref(), make.__name__)

    def test_cycles_are_collected(self):
        class Q(G.QueueType):
            pass

        class A(G.Array2DType):
            pass

        class T(G.TSrvType):
            pass

        def queue_holding_itself():
            q = Q()
            q.BackPush(q)
            q.BackPush(iter(q))
            return weakref.ref(q)

        def iterator_held_by_its_queue():
            q = Q()
            it = iter(q)
            q.BackPush(it)
            return weakref.ref(q)

        def array_holding_itself():
            a = A(2, 2)
            a.ObjSet(1, 1, a)
            return weakref.ref(a)

        def timer_calling_itself():
            t = T()
            t.Add(10, t.Cycle, (1,), {})
            return weakref.ref(t)

        def item_holding_its_service():
            t = T()
            item = t.Add(10, print)
            t.Add(10, print, (item, t))
            return weakref.ref(t)

        for make in (queue_holding_itself, iterator_held_by_its_queue, array_holding_itself, timer_calling_itself,
                     item_holding_its_service):
            self.assertCollected(make)

    def test_subclasses(self):
        class Stack(G.QueueType):
            def __init__(self, *objs):
                super().__init__()
                self.pushed = 0
                for o in objs:
                    self.Push(o)

            def Push(self, o):
                self.pushed += 1
                self.FrontPush(o)

        s = Stack(1, 2, 3)
        self.assertEqual((items(s), s.pushed, s.CountCalc()), ([3, 2, 1], 3, 3))

        class Board(G.Array2DType):
            def __init__(self):
                super().__init__(4, 3)

        class Mask(G.FlagArray):
            pass

        self.assertEqual((Board().ulSizeX, Board().ulSizeY), (4, 3))
        m = Mask(2, 2)
        m.tag = "m"
        self.assertFalse(m.Set(1, 1, 1))
        q = queue_of(1)
        q.Copy(s)  # a subclass instance is a queue
        self.assertEqual(items(q), [1, 3, 2, 1])


bftest.run(globals())
