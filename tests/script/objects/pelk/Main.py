import gc
import os
import sys
import unittest
import weakref

import BfTest
import DDraw
import GameBase
import bftest
from GameBase import ObjBaseType, ObjListType

PAGE = DDraw.PageNew("Hit", bLoadTrans=1)


def solid(col, row):
    # The pixel rule of the generated indexed page.
    return (col + 2 * row) % 8 >= 4


def make(lst=None, **attrs):
    o = ObjBaseType()
    for k, v in attrs.items():
        setattr(o, k, v)
    if lst is not None:
        lst.ObjAdd(o)
    return o


class Recorder:
    """A handler that records its calls and returns a fixed result."""

    def __init__(self, result=None):
        self.calls = []
        self.result = result

    def __call__(self, obj):
        self.calls.append(obj)
        return self.result


class Attributes(unittest.TestCase):
    def test_new_object_defaults(self):
        o = ObjBaseType()
        for name, value in (("fX", 0.0), ("fY", 0.0), ("fSX", 0.0), ("fSY", 0.0), ("fAInd", 0.0),
                            ("fASpeed", 0.0), ("RPass", 0), ("AMode", 1), ("DMode", 1), ("APage", None),
                            ("AInds", None), ("DInds", None)):
            self.assertEqual(getattr(o, name), value, name)
        self.assertFalse(o.StateIsKilled())
        self.assertTrue(o.StateIsShow())
        self.assertFalse(o.FlagGet())
        self.assertEqual([o.EvGet(i) for i in range(9)], [None] * 9)
        self.assertEqual(BfTest.ObjSpringGet(o), (0.0, 0.0, 0.0, 0.0, False))

    def test_attributes_store_their_kinds(self):
        o = ObjBaseType()
        o.fX = 0.1
        self.assertEqual(o.fX, 0.10000000149011612)  # single precision
        o.fSY = 3
        self.assertEqual(o.fSY, 3.0)
        o.RPass = -7
        self.assertEqual(o.RPass, -7)
        o.AMode = 14
        self.assertEqual(o.AMode, 14)
        anim = PAGE.AnimMake(["whole", "part"])
        o.APage, o.AInds, o.DInds = PAGE, anim, 5
        self.assertIs(o.APage, PAGE)
        self.assertIs(o.AInds, anim)
        self.assertEqual(o.DInds, 5)
        o.APage = None
        self.assertIsNone(o.APage)
        with self.assertRaises(TypeError):
            o.fX = "a"
        with self.assertRaises(TypeError):
            del o.AInds
        self.assertEqual(weakref.ref(o)(), o)

    def test_event_slot_methods_and_messages(self):
        o = ObjBaseType()
        f, g = Recorder(), Recorder()
        self.assertIsNone(o.EvSet(GameBase.OEvOnOutLeft, f, 5))
        self.assertIs(o.EvGet(2), f)
        self.assertEqual(o.EvDataGet(2), 5.0)
        self.assertIs(o.EvSet(2, g), f)
        self.assertEqual(o.EvDataGet(2), 0.0)
        self.assertIs(o.EvSet(2, None), g)
        self.assertIsNone(o.EvGet(2))
        o.EvDataSet(8, 1.5)
        self.assertEqual(o.EvDataGet(8), 1.5)
        for call, message in ((lambda: o.EvSet(9, f), "not valid event id"),
                              (lambda: o.EvSet(-1, f), "not valid event id"),
                              (lambda: o.EvGet(9), "not valid event id"),
                              (lambda: o.EvDataGet(9), "ev number are not valid"),
                              (lambda: o.EvDataSet(-1, 0), "ev number are not valid")):
            with self.assertRaises(ValueError) as cm:
                call()
            self.assertEqual(str(cm.exception), message)
        with self.assertRaises(TypeError):
            o.EvSet("a", f)

    def test_argument_errors_name_the_format(self):
        o, lst = ObjBaseType(), ObjListType()
        for call, message in ((lambda: lst.ListFlushKilled(1, 2), "ListFlushkilled() takes at most 1 argument (2 given)"),
                              (lambda: lst.ListCycle(1), "ListCycle() takes exactly 2 arguments (1 given)"),
                              (lambda: o.FlagSet(1, 2), "StateFlagSet() takes at most 1 argument (2 given)"),
                              (lambda: o.EvSet(1), "EvSet() takes at least 2 arguments (1 given)"),
                              (lambda: lst.ObjAdd(1), "ObjAdd() argument 1 must be GameBase.ObjBaseType, not int"),
                              (lambda: o.StiffSetK("a", 1), "must be real number, not str")):
            with self.assertRaises(TypeError) as cm:
                call()
            self.assertEqual(str(cm.exception), message)
        o.StiffSetK(True, 2)  # ints and int subclasses are numbers too

    def test_constants_and_fix_geom(self):
        self.assertEqual([GameBase.OEvOnAnimEnd, GameBase.OEvOnKill, GameBase.OEvOnOutLeft, GameBase.OEvOnOutTop,
                          GameBase.OEvOnOutRight, GameBase.OEvOnOutBottom, GameBase.OEvOnTimeEnd,
                          GameBase.OEvOnTimeEnd2, GameBase.OEvOnRender], list(range(9)))
        o = ObjBaseType()
        for slot in range(9):
            o.EvDataSet(slot, 100)
        for slot in (2, 3, 6):
            o.EvSet(slot, Recorder(), 100)
        o.EvFixGeom(5, -7)
        # X slots move by dx, Y slots by dy, only where a handler is set.
        self.assertEqual([o.EvDataGet(i) for i in range(9)], [100, 100, 105, 93, 100, 100, 100, 100, 100])

    def test_state_flags(self):
        o = ObjBaseType()
        o.StateHide()
        self.assertFalse(o.StateIsShow())
        o.StateShow()
        self.assertTrue(o.StateIsShow())
        self.assertFalse(o.StateFlagSet())
        self.assertTrue(o.FlagGet())
        self.assertTrue(o.FlagSet(0))
        self.assertFalse(o.StateFlagGet())
        o.StateKill()
        self.assertTrue(o.StateIsKilled())


class Membership(unittest.TestCase):
    def test_add_del_and_order(self):
        lst = ObjListType()
        a, b, c = ObjBaseType(), ObjBaseType(), ObjBaseType()
        self.assertIs(lst.ObjAdd(a), a)
        lst.ObjAdd(b)
        lst.ObjAdd(c, 0)
        self.assertEqual(list(lst), [c, a, b])
        self.assertEqual([lst.ObjByNumGet(i) for i in range(3)], [c, a, b])
        self.assertEqual(lst.ListObjFind(b), 2)
        self.assertEqual((lst.ListLenCalc(), lst.ListCountCalc(), lst.CountCalc()), (3, 3, 3))
        self.assertIs(lst.ObjFrontGet(), c)
        self.assertIs(lst.ObjBackGet(), b)
        lst.ObjDel(a)
        self.assertEqual(list(lst), [c, b])
        self.assertIs(lst.ObjFrontPop(), c)
        self.assertIs(lst.ObjBackPop(), b)
        self.assertTrue(lst.IsEmptyCheck())
        self.assertFalse(lst.IsContainCheck())
        # Popped and deleted objects may join a list again.
        lst.ObjAdd(a)
        lst.ObjAdd(b)
        self.assertEqual(list(lst), [a, b])

    def test_membership_errors(self):
        lst, other = ObjListType(), ObjListType()
        a, b = ObjBaseType(), ObjBaseType()
        lst.ObjAdd(a)
        for call, kind, message in ((lambda: lst.ObjAdd(a), ValueError, "obj already in list"),
                                    (lambda: other.ObjAdd(a), ValueError, "obj already in list"),
                                    (lambda: other.ObjDel(a), ValueError, "obj are not in list"),
                                    (lambda: lst.ObjDel(b), ValueError, "obj are not in list"),
                                    (lambda: lst.ListObjFind(b), ValueError, "obj are not in list"),
                                    (lambda: lst.ListObjFind(5), ValueError, "obj are not in list"),
                                    (lambda: lst.ObjByNumGet(1), ValueError, "not valid obj ind"),
                                    (lambda: other.ObjFrontPop(), IndexError, "list are empty"),
                                    (lambda: other.ObjBackPop(), IndexError, "list are empty"),
                                    (lambda: other.ObjFrontGet(), IndexError, "list are empty"),
                                    (lambda: other.ObjBackGet(), IndexError, "list are empty")):
            with self.assertRaises(kind) as cm:
                call()
            self.assertEqual(str(cm.exception), message)
        self.assertEqual(list(lst), [a])
        self.assertEqual(list(other), [])
        self.assertEqual(lst.ListObjFind(b, -1), -1)
        self.assertEqual(lst.ObjByNumGet(4, "none"), "none")
        with self.assertRaises(TypeError):
            lst.ObjAdd(5)

    def test_iterator_follows_removals(self):
        lst = ObjListType()
        objs = [make(lst) for _ in range(4)]
        objs[3].StateKill()  # killed objects are still iterated
        it = iter(lst)
        self.assertIsInstance(it, GameBase.ObjListIterType)
        self.assertIs(iter(it), it)
        self.assertIs(next(it), objs[0])
        lst.ObjDel(objs[2])  # not yet reached: skipped
        self.assertEqual(list(it), [objs[1], objs[3]])
        it = iter(lst)
        next(it)  # now holds objs[1]
        lst.ObjDel(objs[1])
        self.assertEqual(list(it), [objs[1]])  # the held object, then the end

    def test_flush_all_empties_slots_without_kill_handlers(self):
        lst = ObjListType()
        killed = Recorder()
        o = make(lst, APage=PAGE, AInds=1, DInds=2)
        o.EvSet(GameBase.OEvOnKill, killed)
        o.StateKill()
        lst.FlushAll()
        self.assertTrue(lst.IsEmptyCheck())
        self.assertEqual(killed.calls, [])
        self.assertEqual((o.APage, o.AInds, o.DInds, o.EvGet(1)), (None, None, None, None))

    def test_list_move_and_flags(self):
        lst = ObjListType()
        objs = [make(lst, fX=i, fY=-i) for i in range(3)]
        lst.ListMove(1.5, 2)
        self.assertEqual([(o.fX, o.fY) for o in objs], [(1.5, 2.0), (2.5, 1.0), (3.5, 0.0)])
        lst.ListFlagSet()
        self.assertTrue(all(o.FlagGet() for o in objs))
        lst.ListFlagSet(0)
        self.assertFalse(any(o.FlagGet() for o in objs))

    def test_phis_time(self):
        lst = ObjListType()
        self.assertEqual(lst.ListPhisTime(50), 10000.0)
        make(lst)
        make(lst, fSX=0.00005)
        self.assertEqual(lst.ListPhisTime(50), 10000.0)
        make(lst, fSX=3, fSY=-4)
        make(lst, fSX=1)
        self.assertEqual(lst.ListPhisTime(50), 10.0)


class Sub(ObjBaseType):
    def __init__(self, name):
        super().__init__()
        self.name = name
        self.fX = 2

    def Describe(self):
        return "%s at %g" % (self.name, self.fX)


class SubSub(Sub):
    pass


class TypeQueries(unittest.TestCase):
    def test_instance_and_exact_queries_skip_killed(self):
        lst = ObjListType()
        plain, sub, subsub, dead = ObjBaseType(), Sub("s"), SubSub("ss"), Sub("dead")
        for o in (plain, sub, dead, subsub):
            lst.ObjAdd(o)
        dead.StateKill()
        for query, arg, want in (("Check", Sub, True), ("Count", Sub, 2), ("Dump", Sub, [sub, subsub]),
                                 ("CheckExact", Sub, True), ("CountExact", Sub, 1), ("DumpExact", Sub, [sub]),
                                 ("Count", ObjBaseType, 3), ("CountExact", ObjBaseType, 1),
                                 ("Check", int, False), ("Dump", (SubSub, int), [subsub])):
            self.assertEqual(getattr(lst, "ListType" + query)(arg), want, (query, arg))
        subsub.StateKill()
        self.assertFalse(lst.ListTypeCheckExact(SubSub))
        with self.assertRaises(TypeError):
            lst.ListTypeCheckExact(5)
        with self.assertRaises(TypeError):
            lst.ListTypeCheck(5)  # the instance test's own error

    def test_subclass_attributes_methods_and_super(self):
        s = Sub("bee")
        self.assertEqual(s.Describe(), "bee at 2")
        s.extra = [1]
        lst = ObjListType()
        lst.ObjAdd(s)
        s.fSX = 1
        lst.ListCycle(1, 1)
        self.assertEqual(s.Describe(), "bee at 3")
        self.assertIs(lst.ObjFrontGet(), s)

        class SubList(ObjListType):
            def Names(self):
                return [o.name for o in self]

        sl = SubList()
        sl.ObjAdd(Sub("a"))
        self.assertEqual(sl.Names(), ["a"])


class Handlers(unittest.TestCase):
    def cycle(self, lst, frames, dt=1.0, dt2=1.0):
        for _ in range(frames):
            lst.ListCycle(dt, dt2)

    def test_true_removes_handler_other_results_keep_it(self):
        for result, stays in ((True, False), (1, True), (None, True), (False, True), ("x", True)):
            lst = ObjListType()
            h = Recorder(result)
            o = make(lst, fSX=1)
            o.EvSet(GameBase.OEvOnOutRight, h, -10)
            self.cycle(lst, 3)
            self.assertEqual(len(h.calls), 3 if stays else 1, result)
            self.assertEqual(o.EvGet(4) is h, stays, result)

    def test_countdowns_fire_once(self):
        for result in (None, True, 0):
            lst = ObjListType()
            first, second = Recorder(result), Recorder(result)
            o = make(lst)
            o.EvSet(GameBase.OEvOnTimeEnd, first, 2.5)
            o.EvSet(GameBase.OEvOnTimeEnd2, second, 1)
            self.cycle(lst, 1)
            self.assertEqual((len(first.calls), len(second.calls)), (0, 1))
            self.assertIsNone(o.EvGet(7))
            self.cycle(lst, 5)
            self.assertEqual((len(first.calls), len(second.calls)), (1, 1))
            self.assertEqual(first.calls, [o])
            self.assertIsNone(o.EvGet(6))
            self.assertEqual(o.EvDataGet(6), -0.5)

    def test_countdown_handler_may_restart_itself(self):
        lst = ObjListType()
        o = make(lst)
        fired = []

        def again(obj):
            fired.append(1)
            if len(fired) < 3:
                obj.EvSet(GameBase.OEvOnTimeEnd, again, 2)

        o.EvSet(GameBase.OEvOnTimeEnd, again, 2)
        self.cycle(lst, 10)
        self.assertEqual(len(fired), 3)
        self.assertIsNone(o.EvGet(6))

    def test_frozen_object_keeps_everything(self):
        lst = ObjListType()
        anim = PAGE.AnimMake(["whole", "part", "whole"])
        timer = Recorder()
        o = make(lst, fX=5, fSX=2, fSY=1, APage=PAGE, AInds=anim, fAInd=0.5, fASpeed=0.5)
        o.StiffSetK(1, -0.5)
        o.StiffSetPos(4, 0)
        o.EvSet(GameBase.OEvOnTimeEnd, timer, 1)
        o.StateMoveFreeze()
        self.cycle(lst, 5)
        self.assertEqual((o.fX, o.fY, o.fAInd), (5.0, 0.0, 0.5))
        self.assertEqual(BfTest.ObjSpringGet(o), (4.0, 0.0, 0.0, 0.0, True))
        self.assertEqual((timer.calls, o.EvDataGet(6)), ([], 1.0))
        o.StateMoveUnFreeze()
        self.cycle(lst, 1)
        self.assertEqual((o.fX, o.fY, o.fAInd), (7.0, 1.0, 1.0))
        self.assertEqual(timer.calls, [o])

    def test_bounds_fire_only_while_moving_outward(self):
        lst = ObjListType()
        order = []

        def side(name):
            return lambda obj: order.append(name)

        o = make(lst, fX=-100, fY=-100)
        for slot, name, bound in ((2, "left", 0), (3, "top", 0), (4, "right", -200), (5, "bottom", -200)):
            o.EvSet(slot, side(name), bound)
        self.cycle(lst, 2)  # outside every bound, but not moving
        self.assertEqual(order, [])
        o.fSX, o.fSY = -1, 1
        self.cycle(lst, 1)
        self.assertEqual(order, ["left", "bottom"])
        del order[:]
        o.fSX, o.fSY = 0, -1  # zero velocity counts for both senses
        self.cycle(lst, 1)
        self.assertEqual(order, ["left", "top", "right"])
        del order[:]
        o.StateKill()  # killed objects move but fire no bound events
        self.cycle(lst, 1)
        self.assertEqual(order, [])
        self.assertEqual(o.fY, -101.0)

    def test_errors_are_printed_and_the_cycle_goes_on(self):
        lst = ObjListType()
        a = make(lst, fSX=1)
        b = make(lst, fSX=1)
        a.EvSet(GameBase.OEvOnOutRight, lambda obj: 1 / 0, -10)
        after = Recorder()
        a.EvSet(GameBase.OEvOnTimeEnd, after, 0.5)
        self.cycle(lst, 1)
        self.assertEqual((a.fX, b.fX), (1.0, 1.0))
        self.assertEqual(after.calls, [a])
        self.assertIsNotNone(a.EvGet(4))

    def test_handlers_may_remove_objects_during_the_cycle(self):
        lst = ObjListType()
        objs = [make(lst, fSX=1) for _ in range(4)]

        def remove_self_and_next(obj):
            lst.ObjDel(obj)
            lst.ObjDel(objs[2])

        objs[1].EvSet(GameBase.OEvOnOutRight, remove_self_and_next, -10)
        objs[3].EvSet(GameBase.OEvOnOutRight, lambda obj: lst.FlushAll(), -10)
        self.cycle(lst, 1)
        self.assertEqual([o.fX for o in objs], [1.0, 1.0, 0.0, 1.0])
        self.assertTrue(lst.IsEmptyCheck())

    def test_exit_request_from_a_handler_ends_the_cycle(self):
        lst = ObjListType()
        a, b = make(lst, fSX=1), make(lst, fSX=1)
        a.EvSet(GameBase.OEvOnOutRight, lambda obj: sys.exit(3), -10)
        later = Recorder()
        b.EvSet(GameBase.OEvOnOutRight, later, -10)
        with self.assertRaises(SystemExit):
            lst.ListCycle(1, 1)
        self.assertEqual((a.fX, b.fX, later.calls), (1.0, 1.0, []))

    def test_second_time_step(self):
        lst = ObjListType()
        a, b = make(lst, fSX=1), make(lst, fSX=1)
        b.StateSCycle()
        lst.ListCycle(2, 0.5)
        self.assertEqual((a.fX, b.fX), (2.0, 0.5))

    def test_flush_killed(self):
        for notify in (0, 1):
            lst = ObjListType()
            objs = [make(lst) for _ in range(4)]
            kills = Recorder()
            for o in objs:
                o.EvSet(GameBase.OEvOnKill, kills)
                o.AInds = 3
            self.assertFalse(lst.ListFlushKilled(notify))
            objs[0].StateKill()
            objs[2].StateKill()
            self.assertTrue(lst.ListFlushKilled(notify))
            self.assertEqual(list(lst), [objs[1], objs[3]])
            self.assertEqual(kills.calls, [objs[0], objs[2]] if notify else [])
            self.assertEqual([o.EvGet(1) is None for o in objs], [True, False, True, False])
            self.assertEqual([o.AInds for o in objs], [None, 3, None, 3])
        lst = ObjListType()
        make(lst).StateKill()
        self.assertTrue(lst.ListFlushKilled())  # notify defaults to 1, no handler needed


class Springs(unittest.TestCase):
    def test_spring_settles_exactly_on_target(self):
        for w, d, dt in ((0.2, -0.1, 1.0), (1.0, -0.5, 0.5), (0.05, -0.02, 16.0)):
            lst = ObjListType()
            o = make(lst)
            o.StiffSetK(w, d)
            o.StiffSetPos(10, 0)
            o.StiffSetPos(0, -5)  # adds to the offset
            self.assertEqual(BfTest.ObjSpringGet(o), (10.0, -5.0, 0.0, 0.0, True))
            frames = 0
            while BfTest.ObjSpringGet(o)[4] and frames < 10000:
                lst.ListCycle(dt, dt)
                px, py = BfTest.ObjSpringGet(o)[:2]
                self.assertLessEqual(abs(px), 30)
                frames += 1
            self.assertEqual(BfTest.ObjSpringGet(o), (0.0, 0.0, 0.0, 0.0, False), (w, d, dt))
            self.assertGreater(frames, 2)

    def test_offset_is_limited_and_velocity_replaced(self):
        lst = ObjListType()
        o = make(lst)
        o.StiffSetK(0.1, -0.01)
        o.StiffSetSp(1000, 0)
        o.StiffSetSp(500, 0)
        self.assertEqual(BfTest.ObjSpringGet(o)[2], 500.0)
        lst.ListCycle(1, 1)
        self.assertEqual(BfTest.ObjSpringGet(o)[0], 30.0)

    def test_spring_without_constants_stays_finite(self):
        lst = ObjListType()
        o = make(lst)
        o.StiffSetPos(3, 0)
        o.StiffSetSp(0.5, 0)
        lst.ListCycle(2, 2)
        self.assertEqual(BfTest.ObjSpringGet(o)[:3], (4.0, 0.0, 0.5))


class Animation(unittest.TestCase):
    def test_wraps_report_once_per_pass(self):
        for speed, start, frames, want_ends, want_ind in ((0.1, 0.0, 80, 2, None), (1.0, 0.0, 4, 1, 0.0),
                                                          (0.5, 0.0, 6, 0, 3.0), (0.5, 0.0, 7, 1, -0.5),
                                                          (-0.5, 0.0, 2, 1, 3.0), (-0.25, 3.0, 40, 2, None)):
            lst = ObjListType()
            ends = Recorder()
            o = make(lst, APage=PAGE, AInds=PAGE.AnimMake(["whole", "part"] * 2), fASpeed=speed, fAInd=start)
            o.EvSet(GameBase.OEvOnAnimEnd, ends)
            for _ in range(frames):
                lst.ListCycle(1, 1)
            self.assertEqual(len(ends.calls), want_ends, (speed, start))
            if want_ind is not None:
                self.assertEqual(o.fAInd, want_ind, (speed, start))

    def test_animation_needs_a_sequence_on_an_image_page(self):
        for page, inds in ((None, "anim"), (PAGE, None), (PAGE, 1), (PAGE, "text"),
                           (DDraw.PageNew("Idx"), "anim")):
            lst = ObjListType()
            anim = PAGE.AnimMake(["whole"])
            o = make(lst, APage=page, AInds=anim if inds == "anim" else inds, fASpeed=1)
            lst.ListCycle(1, 1)
            self.assertEqual(o.fAInd, 0.0, (page, inds))


class HitTests(unittest.TestCase):
    def test_points_against_the_mask(self):
        whole, part = PAGE.AnimIndGet("whole"), PAGE.AnimIndGet("part")
        self.assertEqual(PAGE.AnimRectGet(part), (-2.0, -2.0, 2.0, 2.0))
        lst = ObjListType()
        # The whole image at (20, 30); frame "part" (source 4, 2) anchored at
        # (10.5, 40) through an animation; a hidden, a killed and a plain
        # frame-number object over the same area.
        a = make(lst, APage=PAGE, AInds=whole, fX=20, fY=30)
        b = make(lst, APage=PAGE, AInds=PAGE.AnimMake(["whole", "part"]), fAInd=1.2, fX=10.5, fY=40)
        for y in range(25, 45):
            for x in range(5, 35):
                want = []
                if 20 <= x < 32 and 30 <= y < 36 and solid(x - 20, y - 30):
                    want.append(a)
                if 8.5 <= x < 12.5 and 38 <= y < 42 and solid(int(4 + x - 8.5), 2 + y - 38):
                    want.append(b)
                self.assertEqual(lst.PntTransDump(x, y), want, (x, y))
                self.assertIs(lst.PntTransGet(x, y), want[0] if want else None, (x, y))
        hit = (24, 30)
        self.assertEqual(lst.PntTransDump(*hit), [a])
        a.StateHide()
        a.StateKill()
        a.StiffSetPos(10, 10)
        self.assertEqual(lst.PntTransDump(*hit), [a])  # hidden, killed, spring: tested alike
        make(lst, APage=DDraw.PageNew("Hit"), AInds=whole, fX=20, fY=30)  # no mask
        make(lst, APage=PAGE, fX=20, fY=30)  # no animation
        self.assertEqual(lst.PntTransDump(*hit), [a])
        self.assertEqual(lst.PntTransDump(-5, -5), [])
        # Anything but an animation or a number names frame 0.
        other = ObjListType()
        e = make(other, APage=PAGE, AInds="x", fX=20, fY=30)
        f = make(other, APage=PAGE, AInds=0, fX=20, fY=30)
        hits = [other.PntTransDump(x, y) for y in range(26, 38) for x in range(16, 34)]
        self.assertTrue(all(h in ([], [e, f]) for h in hits))
        self.assertIn([e, f], hits)


class Collection(unittest.TestCase):
    def test_cycles_through_handlers_and_lists_are_collected(self):
        gc.collect()
        lst = ObjListType()
        o = Sub("cyclic")
        lst.ObjAdd(o)
        o.EvSet(GameBase.OEvOnOutLeft, o.Describe)  # object -> bound method -> object
        o.lst = lst  # object -> list -> object
        refs = [weakref.ref(o), weakref.ref(lst)]
        del o, lst
        gc.collect()
        self.assertEqual([r() for r in refs], [None, None])

    def test_subclass_created_and_destroyed_without_growth(self):
        lst = ObjListType()

        def churn(n):
            for i in range(n):
                s = Sub(i)
                s.EvSet(GameBase.OEvOnTimeEnd, s.Describe, 1)
                s.AInds = PAGE.AnimMake(["whole"])
                lst.ObjAdd(s)
                if i % 2:
                    lst.ObjDel(s)
                else:
                    lst.ObjFrontPop()
            gc.collect()

        churn(20000)
        before = bftest.resident_kib()
        objects = len(gc.get_objects())
        churn(100000)
        # AddressSanitizer keeps freed memory in quarantine (and checks for
        # leaks itself at exit), so the resident size only counts without it.
        if "ASAN_OPTIONS" not in os.environ:
            self.assertLess(bftest.resident_kib() - before, 1024)
        self.assertLess(len(gc.get_objects()) - objects, 100)
        self.assertTrue(lst.IsEmptyCheck())


bftest.run(globals())
