import gc
import unittest
import weakref

import BfTest
import GameBase
import bftest
from GameBase import WorldBaseType, WorldListType

LOCK = 300
SHADOW = 0x80
ARGS = dict(ulSizeX=5, ulSizeY=3, fShX=32.0, fShY=32.0, fShZX=0.0, fShZY=-1.0, ulFallSlideLockTime=LOCK,
            ulCMaskNotEmpty=1, ulCMaskNotEmpty2=3, ulCMaskRoundCap=4, ulCMaskShadowObj=SHADOW,
            ulCMaskPartCollide=0, ulCMaskReciveShadow=0, ulPartsListMax=100, fPartsAirMult=0.9, fPartsResp=0.5)


def world(**over):
    a = dict(ARGS)
    a.update(over)
    return WorldListType(**a)


def obj(w=None, x=0, y=0, mask=1, **attrs):
    o = WorldBaseType()
    o.ulCMask = mask
    for k, v in attrs.items():
        setattr(o, k, v)
    if w is not None:
        w.ObjAdd(o, x, y)
    return o


class Clocked(unittest.TestCase):
    """Runs with the framework's clock at 1000 ms, movable by tick()."""

    def setUp(self):
        self.now = 1000
        BfTest.WorldClockSet(self.now)

    def tearDown(self):
        BfTest.WorldClockSet(None)

    def tick(self, ms):
        self.now += ms
        BfTest.WorldClockSet(self.now)


class Construction(Clocked):
    def test_world_object_defaults(self):
        o = WorldBaseType()
        for name, value in (("ulCMask", 0), ("ulCMask2", 0), ("fAInd", 0.0), ("fASpeed", 0.0), ("fASpeedBk", 0.0),
                            ("fASpeedOvr", 0.0), ("fShX", 0.0), ("fShY", 0.0), ("fShZ", 0.0), ("ulCellX", 0),
                            ("ulCellY", 0), ("RPass", 0), ("AMode", 1), ("AMode2", 1), ("AModeBk", 1),
                            ("AModeOvr", 1), ("AmbSnd", None), ("APage", None), ("AInds", None), ("APage2", None),
                            ("AInds2", None), ("AInds20", None), ("DPage", None), ("DInds", None),
                            ("APageBk", None), ("AIndsBk", None), ("APageOvr", None), ("AIndsOvr", None)):
            self.assertEqual(getattr(o, name), value, name)
        self.assertEqual([o.EvGet(i) for i in range(10)], [None] * 10)
        self.assertEqual((o.MoveDirGet(), o.MoveDirGet(1)), (4, 4))
        self.assertEqual((o.MoveIsNo(), o.MoveIsNo(1), o.MoveVecGet()), (True, True, (0.0, 0.0)))
        self.assertTrue(o.StateIsShow() and o.State2IsShow() and not o.StateIsKilled())
        self.assertFalse(hasattr(o, "EvFixGeom"))
        self.assertIsNotNone(weakref.ref(o)())

    def test_constructor_positional_and_keywords(self):
        w = WorldListType(*ARGS.values())
        self.assertEqual((w.ulSizeX, w.ulSizeY, w.lScrX, w.lScrY, w.ulDirBottom), (5, 3, 0, 0, 3))
        w = world(ulSizeX=7)
        self.assertEqual((w.ulSizeX, w.ulSizeY), (7, 3))
        with self.assertRaises(AttributeError):
            w.ulSizeX = 3
        with self.assertRaisesRegex(TypeError, "__init__"):
            WorldListType(1, 2)

    def test_constants(self):
        table = dict(DirLeft=0, DirTop=1, DirRight=2, DirBottom=3, DirLast=4, DirMaskPos=2, DirMaskVert=1,
                     DirMaskAll=3, Dir8Left=0, Dir8LeftTop=1, Dir8Top=2, Dir8TopRight=3, Dir8right=4,
                     Dir8RightBottom=5, Dir8Bottom=6, Dir8BottomLeft=7, Dir8Last=8, WEvOnAnimEnd=0, WEvOnKill=1,
                     WEvOnCell=2, WEvOnCell05=3, WEvObjHere=4, WEvOnCycle=5, WEvOnTimeEnd=6, WEvOnDistHOutRaw=7,
                     WEvOnFall=8, WEvOnSlide=9)
        for name, value in table.items():
            self.assertEqual(getattr(GameBase, name), value, name)

    def test_cell_methods_need_a_constructed_world(self):
        w = WorldListType.__new__(WorldListType)
        calls = [lambda: w.CellObjGet((0, 0)), lambda: w.CellLastTimeGood((0, 0)), lambda: w.CellFlagSet((0, 0)),
                 lambda: w.CellTempAdd(0, 0, 1), lambda: w.CellTempSetAll(0), lambda: w.CellFlagSetAll(),
                 lambda: w.CellObjStill((0, 0)), lambda: w.CellDirLocked((0, 0), 0),
                 lambda: w.CellLastTimeSet((0, 0)), lambda: w.ObjAdd(WorldBaseType(), 0, 0)]
        for call in calls:
            with self.assertRaisesRegex(RuntimeError, "^world not created$"):
                call()
        self.assertFalse(w.CellIsOkCheck((0, 0)))

    def test_flush_all_leaves_an_empty_grid_until_constructed_again(self):
        w = world()
        a = obj(w, 1, 1, APage=1, AmbSnd=2)
        a.EvSet(GameBase.WEvOnKill, lambda o: self.fail("no kill handlers"))
        w.ListSpatalPump()
        w.StateChangedSet(0)
        w.FlushAll()
        self.assertTrue(w.StateChangedGet())
        self.assertEqual((w.ulSizeX, w.ulSizeY, w.CountCalc()), (0, 0, 0))
        self.assertEqual((a.APage, a.AmbSnd, a.EvGet(1)), (None, None, None))
        with self.assertRaisesRegex(ValueError, r"^not valid cells coords: 1\\1$"):
            w.CellObjGet((1, 1))
        w.__init__(**ARGS)
        self.assertEqual(w.CellObjDump((1, 1)), [])
        w.ObjAdd(a, 1, 1)
        w.ListSpatalPump()
        self.assertEqual(w.CellObjDump((1, 1)), [a])

    def test_constructing_again_keeps_objects_and_cells_consistent(self):
        w = world()
        a = obj(w, 4, 2)
        w.ListSpatalPump()
        w.__init__(**dict(ARGS, ulSizeX=3))
        self.assertEqual(w.CountCalc(), 1)
        self.assertEqual((a.ulCellX, a.ulCellY), (4, 2))
        w.ListSpatalPump()  # outside the new grid: stays unlinked
        a.ulCellX = 1
        w.ListSpatalPump()
        self.assertEqual(w.CellObjDump((1, 2)), [a])

    def test_refuses_grids_too_large_to_hold(self):
        with self.assertRaisesRegex(ValueError, "^world size not valid$"):
            world(ulSizeX=70000, ulSizeY=70000)


class Linking(Clocked):
    def test_linking_rule_applied_by_the_pump(self):
        # (setup of the object, linked after the pump)
        cases = [(lambda o: None, True), (lambda o: setattr(o, "ulCMask", 0), False),
                 (lambda o: o.StateHide(), False), (lambda o: o.StateKill(), False),
                 (lambda o: o.State2Hide(), True), (lambda o: setattr(o, "ulCMask", SHADOW), True)]
        for setup, linked in cases:
            w = world()
            o = obj(w, 2, 1)
            self.assertEqual(BfTest.CellObjs(w, 2, 1), [], "linked only by the pump")
            setup(o)
            w.ListSpatalPump()
            self.assertEqual(BfTest.CellObjs(w, 2, 1), [o] if linked else [])

    def test_hide_and_show_unlink_and_link_at_the_next_pump(self):
        w = world()
        o = obj(w, 0, 0)
        w.ListSpatalPump()
        o.StateHide()
        self.assertEqual(BfTest.CellObjs(w, 0, 0), [o])
        w.ListSpatalPump()
        self.assertEqual(BfTest.CellObjs(w, 0, 0), [])
        o.StateShow()
        w.ListSpatalPump()
        self.assertEqual(BfTest.CellObjs(w, 0, 0), [o])

    def test_new_objects_join_the_front_of_their_cell(self):
        w = world()
        a, b, c = obj(w, 1, 1), obj(w, 1, 1), obj(w, 1, 1)
        w.ListSpatalPump()  # links in list order: c, b, a, each at the front
        self.assertEqual(BfTest.CellObjs(w, 1, 1), [a, b, c])
        self.assertEqual(list(w), [c, b, a])

    def test_leaving_a_cell_locks_it_unless_shadow(self):
        # (mask, how the object leaves, cell locked afterwards)
        leave = {"ObjDel": lambda w, o: w.ObjDel(o), "pop": lambda w, o: w.ObjFrontPop(),
                 "killed": lambda w, o: (o.StateKill(), w.ListSpatalPump()),
                 "moved": lambda w, o: setattr(o, "ulCellX", 3)}
        for mask, how, locked in [(1, "ObjDel", True), (1, "pop", True), (1, "killed", True), (1, "moved", True),
                                  (SHADOW | 1, "ObjDel", False), (SHADOW, "moved", False)]:
            self.tick(1000)
            w = world()
            o = obj(w, 2, 2, mask)
            w.ListSpatalPump()
            self.tick(1)
            self.assertTrue(w.CellLastTimeGood((2, 2)))
            leave[how](w, o)
            self.assertEqual(BfTest.CellLockGet(w, 2, 2), self.now + LOCK if locked else self.now - 1)
            self.assertEqual(w.CellLastTimeGood((2, 2)), not locked, (mask, how))
            self.tick(LOCK)
            self.assertEqual(w.CellLastTimeGood((2, 2)), not locked, "equal times are not after each other")
            self.tick(1)
            self.assertTrue(w.CellLastTimeGood((2, 2)))

    def test_unlinked_objects_never_lock(self):
        w = world()
        o = obj(w, 2, 2, mask=0)
        w.ListSpatalPump()
        self.tick(1)
        w.ObjDel(o)
        self.assertTrue(w.CellLastTimeGood((2, 2)))

    def test_writing_the_cell_of_a_linked_object_relinks_it(self):
        w = world()
        a, b = obj(w, 0, 0), obj(w, 1, 0)
        w.ListSpatalPump()
        a.ulCellX = 1
        self.assertEqual(BfTest.CellObjs(w, 0, 0), [])
        self.assertEqual(BfTest.CellObjs(w, 1, 0), [a, b])
        a.ulCellY = 2
        self.assertEqual(BfTest.CellObjs(w, 1, 2), [a])
        a.ulCellX = 9  # outside the grid: in no cell until it comes back
        self.assertEqual(sum(len(BfTest.CellObjs(w, x, y)) for x in range(5) for y in range(3)), 1)
        self.assertEqual(a.ulCellX, 9)
        a.ulCellX = 4
        w.ListSpatalPump()
        self.assertEqual(BfTest.CellObjs(w, 4, 2), [a])
        free = WorldBaseType()
        free.ulCellX = -1
        self.assertEqual(free.ulCellX, 4294967295)

    def test_membership_errors(self):
        w, other = world(), world()
        o = obj(w)
        with self.assertRaisesRegex(ValueError, "^obj already in list$"):
            other.ObjAdd(o, 0, 0)
        with self.assertRaisesRegex(ValueError, "^obj are not in list$"):
            other.ObjDel(o)
        empty = world()
        for call in (empty.ObjFrontPop, empty.ObjBackPop, empty.ObjFrontGet, empty.ObjBackGet):
            with self.assertRaisesRegex(IndexError, "^list are empty$"):
                call()
        with self.assertRaisesRegex(ValueError, "^ind not valid$"):
            w.ObjByInd(1)

    def test_list_order_pops_and_index(self):
        w = world()
        a, b, c = obj(w, 0, 0), obj(w, 1, 0), obj(w, 2, 0)
        self.assertEqual([w.ObjByInd(i) for i in range(3)], [c, b, a])
        self.assertEqual((w.ObjFrontGet(), w.ObjBackGet(), w.ListLenCalc()), (c, a, 3))
        self.assertIs(w.ObjBackPop(), a)
        self.assertIs(w.ObjFrontPop(), c)
        self.assertEqual(list(w), [b])
        w.ObjAdd(a, 0, 0)  # a popped object may join again
        self.assertEqual(list(w), [a, b])
        w.ObjDel(a)
        w.ObjDel(b)
        self.assertTrue(w.IsEmptyCheck())
        self.assertFalse(w.IsContainCheck())

    def test_changed_bit(self):
        w = world()
        self.assertFalse(w.StateChangedGet())
        o = obj(w)
        self.assertTrue(w.StateChangedSet(0))
        self.assertFalse(w.StateChangedGet())
        for change in (lambda: w.ObjDel(o), lambda: w.ObjAdd(o, 0, 0), lambda: w.ObjFrontPop(),
                       lambda: (w.ObjAdd(o, 0, 0), o.StateKill(), w.ListFlushKilled(0))):
            w.StateChangedSet(0)
            change()
            self.assertTrue(w.StateChangedGet())
        w.StateChangedSet(0)
        self.assertFalse(w.ListFlushKilled(0))
        self.assertFalse(w.StateChangedGet(), "nothing removed, nothing changed")
        self.assertFalse(w.StateChangedSet(3))
        self.assertTrue(w.StateChangedGet())

    def test_flush_killed_notifies_and_clears(self):
        w = world()
        seen = []
        a, b, c = obj(w, 0, 0), obj(w, 0, 0), obj(w, 0, 0)
        for o in (a, c):
            o.EvSet(GameBase.WEvOnKill, seen.append)
            o.APage = 5
            o.StateKill()
        w.ListSpatalPump()
        self.assertTrue(w.ListFlushKilled(1))
        self.assertEqual(seen, [c, a])
        self.assertEqual(list(w), [b])
        self.assertEqual((a.APage, a.EvGet(GameBase.WEvOnKill)), (None, None))
        b.StateKill()
        b.EvSet(GameBase.WEvOnKill, seen.append)
        self.assertTrue(w.ListFlushKilled(0))
        self.assertEqual(len(seen), 2)
        with self.assertRaisesRegex(TypeError, "ListFlushkilled"):
            w.ListFlushKilled()

    def test_world_releases_objects_and_cycles_are_collected(self):
        w = world()
        o = obj(w, 1, 1)
        o.EvSet(GameBase.WEvObjHere, lambda me, other: w)  # a cycle through the handler
        ref = weakref.ref(o)
        wref = weakref.ref(w)
        del o, w
        gc.collect()
        self.assertIsNone(ref())
        self.assertIsNone(wref())


class Notices(Clocked):
    def test_arrival_calls_the_others_in_cell_order(self):
        w = world()
        seen = []
        here = [obj(w, 1, 1) for _ in range(3)]
        for i, h in enumerate(here):
            h.EvSet(GameBase.WEvObjHere, lambda me, other, i=i: seen.append((i, other)) or True)
        elsewhere = obj(w, 2, 1)
        elsewhere.EvSet(GameBase.WEvObjHere, lambda me, other: seen.append("elsewhere"))
        w.ListSpatalPump()
        seen.clear()
        a = w.ObjAdd(obj(), 1, 1)
        self.assertEqual(seen, [(0, a), (1, a), (2, a)])
        seen.clear()
        w.ObjAdd(obj(), 1, 1, 0.0, 0.0, 1)  # silent
        w.ObjAdd(obj(mask=SHADOW), 1, 1)  # shadow objects are never announced
        self.assertEqual(seen, [])
        b = w.ObjAdd(obj(), 1, 1)
        self.assertEqual([s[1] for s in seen], [b] * 3, "returning True keeps the handler")

    def test_handlers_may_rebuild_the_grid_during_cell_walks(self):
        w = world()
        a, b, c = obj(w, 1, 1), obj(w, 1, 1), obj(w, 1, 1)
        w.ListSpatalPump()
        seen = []
        rebuild = lambda *args: (seen.append(args[0]), w.__init__(**ARGS))
        a.EvSet(GameBase.WEvObjHere, rebuild)
        b.EvSet(GameBase.WEvObjHere, rebuild)
        w.ObjAdd(obj(), 1, 1)
        self.assertEqual(seen, [a], "the others left the old grid with it")
        w.ListSpatalPump()
        c.EvCollSet(lambda me, other: (seen.append(other), w.FlushAll()), 1)
        w.ListCollide()
        self.assertEqual(len(seen), 2)
        self.assertEqual((w.ulSizeX, w.CountCalc()), (0, 0))

    def test_handler_errors_are_printed_and_the_notice_goes_on(self):
        w = world()
        seen = []
        first, second = obj(w, 0, 0), obj(w, 0, 0)
        w.ListSpatalPump()
        second.EvSet(GameBase.WEvObjHere, lambda me, other: 1 / 0)
        first.EvSet(GameBase.WEvObjHere, lambda me, other: seen.append(me))
        w.ObjAdd(obj(), 0, 0)
        self.assertEqual(seen, [first])

    def test_collisions_inside_a_cell(self):
        w = world()
        seen = []
        a = obj(w, 1, 1, mask=1)
        b = obj(w, 1, 1, mask=2)
        c = obj(w, 1, 1, mask=6)
        d = obj(w, 2, 1, mask=2)
        killed = obj(w, 1, 1, mask=2)
        killed.StateKill()
        w.ListSpatalPump()
        a.EvCollSet(lambda me, other: seen.append((me, other)), 2)
        w.ListCollide()
        self.assertEqual(seen, [(a, b), (a, c)])
        seen.clear()
        a.EvCollSet(lambda me, other: seen.append(other) or True, 2)
        w.ListCollide()
        w.ListCollide()
        self.assertEqual(seen, [b], "True removes the handler and skips the rest of the cell")
        a.EvCollSet(None, 0)
        w.ListCollide()
        self.assertEqual(len(seen), 1)


class Queries(Clocked):
    def test_type_and_mask_queries(self):
        class Rock(WorldBaseType):
            pass

        w = world()
        plain = obj(w, mask=1, ulCMask2=8)
        rock = Rock()
        rock.ulCMask = 3
        w.ObjAdd(rock, 0, 0)
        dead = Rock()
        dead.ulCMask = 2
        w.ObjAdd(dead, 0, 0)
        dead.StateKill()
        self.assertEqual((w.ListTypeCount(WorldBaseType), w.ListTypeCountExact(WorldBaseType)), (2, 1))
        self.assertEqual((w.ListTypeDump(Rock), w.ListTypeCheckExact(Rock)), ([rock], True))
        self.assertEqual((w.CMaskCount(2), w.CMaskDump(2), w.CMaskCheck(4)), (2, [dead, rock], False))
        self.assertEqual((w.CMask2Count(8), w.CMask2Dump(8), w.CMask2Check(1)), (1, [plain], False))
        with self.assertRaisesRegex(TypeError, "CMask2Dump"):
            w.CMask2Dump()

    def test_phis_time_uses_shown_secondary_movers(self):
        w = world()
        obj(w)
        self.assertEqual(w.ListPhisTime(5.0), 10000.0)


class Conversions(Clocked):
    def test_conversion_table(self):
        w = world()
        w.lScrX, w.lScrY = 100, 50
        o = obj(w, 1, 2)
        o.fShX, o.fShY = 0.5, -0.25
        cases = [
            ("Cell2World", (1.5, 0.25), (48, 8)),
            ("Cell2World", (0.015625, 0.046875), (0, 2)),  # 0.5 rounds to 0, 1.5 to 2
            ("Cell2WorldF", (1.5, 0.25), (48.0, 8.0)),
            ("Cell2Scr", (1, 1), (132, 82)),
            ("Cell2Scr", (-1, 0), (68, 50)),
            ("Cell2ScrF", (0.99, -0.01), (131, 49)),  # floor, not rounding
            ("Scr2Cell", (147, 70), (1, 1)),
            ("Scr2Cell", (147, 66), (1, 0)),  # 0.5 rounds to even
            ("Scr2Cell", (148, 98), (2, 2)),  # 1.5 rounds to even
            ("Scr2CellF", (116, 34), (0.5, -0.5)),
            ("Obj2World", (o,), (48, 56)),
            ("Obj2WorldF", (o,), (48.0, 56.0)),
            ("Obj2Scr", (o,), (148, 106)),
            ("Obj2ScrF", (o,), (148.0, 106.0)),
        ]
        for name, args, want in cases:
            got = getattr(w, name)(*args)
            self.assertEqual(got, want, (name, args))
            self.assertEqual([type(v) for v in got], [type(v) for v in want], name)
        with self.assertRaisesRegex(TypeError, "Cell2ScrF"):
            w.Cell2ScrF(1)
        self.assertEqual((o.CoordGet(), o.CoordXGet(), o.CoordNearGet()), ((1.5, 1.75), 1.5, (2, 2)))
        o.fShX = 1.5
        self.assertEqual(o.CoordNearGet(), (2, 2), "2.5 rounds to even")


class Cells(Clocked):
    def setUp(self):
        super().setUp()
        self.w = world()
        w = self.w
        self.a = obj(w, 1, 1, mask=1)
        self.b = obj(w, 1, 1, mask=2)
        self.s = obj(w, 1, 1, mask=SHADOW | 2)
        self.k = obj(w, 1, 1, mask=1)
        w.ListSpatalPump()
        self.k.StateKill()  # killed but still linked until the next pump

    def test_object_filter(self):
        w, a, b, s = self.w, self.a, self.b, self.s

        class Special(WorldBaseType):
            pass

        sp = w.ObjAdd(Special(), 1, 1)
        sp.ulCMask = 4
        w.ListSpatalPump()
        # The first pump linked k, s, b, a in list order, each at the front;
        # the second unlinked the killed k and put sp in front: sp, a, b, s.
        cases = [((), [sp, a, b]), ((2,), [b, s]), ((0, 2), [sp, a]), ((SHADOW,), [s]), ((2, SHADOW), [b]),
                 ((0, 0, None, b), [sp, a]), ((0, 0, None, None, Special), [sp]),
                 ((0, 0, None, None, None), [sp, a, b]), ((8,), [])]
        for extra, want in cases:
            self.assertEqual(w.CellObjDump((1, 1), *extra), want, extra)
            self.assertEqual(w.CellObjCount((1, 1), *extra), len(want), extra)
            self.assertEqual(w.CellObjCheck((1, 1), *extra), bool(want), extra)
            self.assertIs(w.CellObjGet((1, 1), *extra), want[0] if want else None, extra)
        self.assertEqual(w.CellObjGet(a), sp, "an object names its cell")
        self.assertEqual(w.CellObjGet((1, 1), 8, 0, "none"), "none")
        with self.assertRaises(ZeroDivisionError):
            class Bad(type):
                def __instancecheck__(cls, inst):
                    return 1 / 0

            w.CellObjGet((1, 1), 0, 0, None, None, Bad("B", (), {}))

    def test_killed_objects_are_ignored_before_the_pump(self):
        self.assertEqual(self.w.CellObjDump((1, 1), 1), [self.a])

    def test_cell_arguments(self):
        w = self.w
        for bad in ([1, 1], (1,), (1, 2, 3), (1.0, 1), "11", None, 5):
            with self.assertRaisesRegex(ValueError, "^prm not valid$"):
                w.CellObjGet(bad)
            with self.assertRaisesRegex(ValueError, "^prm not valid$"):
                w.CellIsOkCheck(bad)
        # (method, call with the cell, answer outside the grid with a default)
        methods = [("CellObjGet", lambda c, *d: w.CellObjGet(c, 0, 0, *d)),
                   ("CellObjDump", lambda c, *d: w.CellObjDump(c, 0, 0, *d)),
                   ("CellObjCount", lambda c, *d: w.CellObjCount(c, 0, 0, *d)),
                   ("CellObjCheck", lambda c, *d: w.CellObjCheck(c, 0, 0, *d)),
                   ("CellObjStill", lambda c, *d: w.CellObjStill(c, *d)),
                   ("CellObjStillOrDir", lambda c, *d: w.CellObjStillOrDir(c, 0, *d)),
                   ("CellDirLocked", lambda c, *d: w.CellDirLocked(c, 0, *d)),
                   ("CellLastTimeGood", lambda c, *d: w.CellLastTimeGood(c, *d)),
                   ("CellFlagGet", lambda c, *d: w.CellFlagGet(c, *d))]
        for name, call in methods:
            for cell, shown in (((5, 0), "5\\0"), ((0, 3), "0\\3"), ((-1, 0), "-1\\0"), ((2, -7), "2\\-7")):
                self.assertEqual(call(cell, "d"), "d", (name, cell))
                with self.assertRaises(ValueError) as e:
                    call(cell)
                self.assertEqual(str(e.exception), "not valid cells coords: " + shown, name)
        with self.assertRaisesRegex(ValueError, r"^not valid cells coords: 5\\0$"):
            w.CellFlagSet((5, 0))
        with self.assertRaisesRegex(ValueError, r"^not valid cells coords: -1\\2$"):
            w.CellTempAdd(-1, 2, 0)
        w.CellLastTimeSet((9, 9), 5)  # ignored silently
        self.assertEqual([w.CellIsOkCheck(c) for c in ((0, 0), (4, 2), (5, 2), (4, 3), (-1, 0), self.a)],
                         [True, True, False, False, False, True])
        # Unsigned readings wrap: a 32-bit -1 is far outside, 2**32 + 1 is cell 1.
        self.assertTrue(w.CellIsOkCheck((2 ** 32 + 1, 1)))
        self.assertIsNone(w.CellObjGet((2 ** 32 + 1, 1), 0, 0, None), "signed reading: outside")

    def test_cell_by_dir(self):
        w = self.w
        cases = [((0, 0), 0, (-1, 0)), ((0, 0), 1, (0, -1)), ((0, 0), 2, (1, 0)), ((0, 0), 3, (0, 1)),
                 ((0, 0), 4, (0, 0)), ((7, 9), 2, (8, 9)), (self.a, 3, (1, 2))]
        for cell, d, want in cases:
            self.assertEqual(w.CellByDir(cell, d), want)
        self.assertFalse(w.CellIsOkCheck(w.CellByDir((0, 0), GameBase.DirLeft)))

    def test_still_locked_and_dir_queries(self):
        w, a = self.w, self.a
        self.assertTrue(w.CellObjStill((1, 1)))
        self.assertTrue(w.CellObjStillOrDir((1, 1), 2))
        self.assertFalse(w.CellDirLocked((1, 1), 2))
        a.LockDirSet(2)
        self.assertTrue(w.CellDirLocked((1, 1), 2))
        self.assertFalse(w.CellDirLocked((1, 1), 3))
        a.LockDirSet(7)  # above 3 counts as 3
        self.assertTrue(w.CellDirLocked((1, 1), 3))
        a.LockDirSet(2, 0)
        self.assertFalse(w.CellDirLocked((1, 1), 2))

    def test_flags_and_temperatures(self):
        w = self.w
        self.assertFalse(w.CellFlagSet((1, 2)))
        self.assertTrue(w.CellFlagSet((1, 2), 0))
        self.assertEqual((w.CellFlagGet((1, 2)), w.CellFlagGet((9, 9), None)), (False, None))
        w.CellFlagSetAll()
        self.assertTrue(all(w.CellFlagGet((x, y)) for x in range(5) for y in range(3)))
        w.CellFlagSetAll(0)
        self.assertFalse(any(w.CellFlagGet((x, y)) for x in range(5) for y in range(3)))
        self.assertEqual(BfTest.CellTempGet(w, 0, 0), 0)
        self.assertTrue(w.CellTempAdd(0, 0, 50))
        self.assertEqual(BfTest.CellTempGet(w, 0, 0), self.now + 50)
        self.assertFalse(w.CellTempAdd(0, 0, 500), "not yet passed")
        self.assertEqual(BfTest.CellTempGet(w, 0, 0), self.now + 50)
        self.tick(50)
        self.assertFalse(w.CellTempAdd(0, 0, 5), "equal is not after")
        self.tick(1)
        self.assertTrue(w.CellTempAdd(0, 0, 5))
        w.CellTempSetAll(0xFFFFFFFF)
        self.assertEqual(BfTest.CellTempGet(w, 4, 2), 0x7FFFFFFF)
        # Temperatures keep 31 bits: a stamp past 2**31 loses its top bit,
        # so it counts as passed at once.
        self.tick(2 ** 31 - 5 - self.now)
        w.CellTempSetAll(0)
        self.assertTrue(w.CellTempAdd(3, 2, 10))
        self.assertEqual(BfTest.CellTempGet(w, 3, 2), 5)
        self.assertTrue(w.CellTempAdd(3, 2, 10))

    def test_lock_times(self):
        w = self.w
        self.assertEqual(BfTest.CellLockGet(w, 0, 0), 1000, "fresh cells lock until their creation")
        self.assertFalse(w.CellLastTimeGood((0, 0)))
        self.tick(1)
        self.assertTrue(w.CellLastTimeGood((0, 0)))
        w.CellLastTimeSet((0, 0))
        self.assertEqual(BfTest.CellLockGet(w, 0, 0), self.now + LOCK)
        w.CellLastTimeSet((0, 0), 10)  # never backward
        self.assertEqual(BfTest.CellLockGet(w, 0, 0), self.now + LOCK)
        w.CellLastTimeSet((0, 0), 1000)
        self.assertEqual(BfTest.CellLockGet(w, 0, 0), self.now + 1000)


class ObjectMethods(Clocked):
    def test_state_flags_and_slots(self):
        o = WorldBaseType()
        self.assertFalse(o.StateFallSlide2MaskSet())
        self.assertTrue(o.StateFallSlide2MaskGet())
        self.assertTrue(o.StateFallSlide2MaskSet(0))
        self.assertFalse(o.FlagSet())
        self.assertTrue(o.StateFlagGet())
        h = lambda *a: None
        self.assertIsNone(o.EvSet(9, h, 2.5))
        self.assertEqual((o.EvGet(9), o.EvDataGet(9)), (h, 2.5))
        for call, message in ((lambda: o.EvSet(10, h), "not valid event id"), (lambda: o.EvGet(-1), "not valid event id"),
                              (lambda: o.EvDataGet(10), "ev number are not valid"),
                              (lambda: o.EvDataSet(10, 1.0), "ev number are not valid")):
            with self.assertRaisesRegex(ValueError, "^" + message + "$"):
                call()

    def test_moves_and_animation_values(self):
        o = WorldBaseType()
        o.MoveDirSet(2)
        o.MoveDirSet(1, 1)
        self.assertEqual((o.MoveDirGet(), o.MoveDirGet(1), o.MoveSpeedGet()), (2, 1, 0.0))
        self.assertEqual(o.MoveVecGet(), (0.0, 0.0), "no channel moves")
        o.AInds = 7
        o.fAInd = 3.0
        self.assertEqual((o.AnimIndGet(), o.AnimLenGet()), (7, 1))
        o.fASpeed = 0.5
        self.assertEqual(o.AnimTimeGet(), 2)
        o.fASpeed = 0.0
        self.assertEqual(o.AnimTimeGet(), 0)
        o.AInds = "x"
        self.assertEqual(o.AnimIndGet(), 0)


class Motion(Clocked):
    def recorder(self, o, seen, *slots):
        for slot in slots:
            o.EvSet(slot, lambda *a, slot=slot: seen.append((slot,) + a[1:]))

    def test_glide_to_the_right_fires_half_way_and_arrival(self):
        w = world()
        o = obj(w, 2, 1)
        seen = []
        self.recorder(o, seen, GameBase.WEvOnCell, GameBase.WEvOnCell05)
        w.ObjMoveDir(o, 0.25, GameBase.DirRight)
        self.assertEqual((o.ulCellX, o.ulCellY, o.fShX, o.MoveIsDo()), (3, 1, -1.0, True))
        self.assertEqual(BfTest.CellObjs(w, 3, 1), [o], "linked into the target at once")
        # (shift after the cycle, events of the cycle)
        steps = [(-0.75, []), (-0.5, [(GameBase.WEvOnCell05,)]), (-0.25, []), (0.0, [(GameBase.WEvOnCell,)])]
        for shift, events in steps:
            seen.clear()
            w.ListCycle(1.0, 1.0)
            self.assertEqual((o.fShX, seen), (shift, events))
        self.assertTrue(o.MoveIsNo() and w.ObjIsOnCell(o))

    def test_move_dir_cases(self):
        # (cell x, shift x before, direction, cell x after, shift x after)
        cases = [(2, 0.0, GameBase.DirRight, 3, -1.0), (2, 0.0, GameBase.DirLeft, 1, 1.0),
                 (2, -0.4, GameBase.DirRight, 2, -0.4),  # still gliding toward its cell: speed only
                 (2, 0.4, GameBase.DirRight, 3, -0.6), (4, 0.0, GameBase.DirRight, 4, -1.0),  # border
                 (0, 0.0, GameBase.DirLeft, 0, 1.0)]
        for x, before, d, x_after, after in cases:
            w = world()
            o = obj(w, x, 1)
            o.fShX, o.fShY = before, 0.3
            w.ObjMoveDir(o, 0.5, d)
            self.assertEqual((o.ulCellX, round(o.fShX, 6), o.fShY, o.MoveDirGet(), o.MoveSpeedGet()),
                             (x_after, after, 0.0, d, 0.5), (x, before, d))
        w = world()
        o = obj(w, 1, 1)
        w.ObjMoveDir(o, 1.0, GameBase.DirBottom, 1)
        self.assertEqual((o.ulCellY, o.fShY, o.MoveIsDo(1), o.MoveIsDo(), o.MoveVecGet()), (2, -1.0, True, False,
                                                                                          (0.0, 1.0)))
        w.ObjMoveStop(o, 1)
        self.assertTrue(o.MoveIsNo(1))
        with self.assertRaisesRegex(ValueError, "^obj are not in list$"):
            world().ObjMoveDir(o, 1.0, 0)

    def test_leaving_by_a_move_locks_the_cell_and_arrival_is_announced(self):
        w = world()
        o = obj(w, 1, 1)
        there = obj(w, 2, 1)
        seen = []
        there.EvSet(GameBase.WEvObjHere, lambda me, other: seen.append(other))
        w.ListSpatalPump()
        self.tick(1)
        w.ObjMoveDir(o, 0.5, GameBase.DirRight)
        self.assertFalse(w.CellLastTimeGood((1, 1)))
        self.assertEqual(seen, [])
        w.ListCycle(1.0, 1.0)
        self.assertEqual(seen, [])
        w.ListCycle(1.0, 1.0)
        self.assertEqual(seen, [o])

    def test_quiet_cycle_glides_and_fires_only_arrival(self):
        w = world()
        o = obj(w, 1, 1, fASpeed=1.0)
        other = obj(w, 2, 1)
        seen = []
        self.recorder(o, seen, GameBase.WEvOnCycle, GameBase.WEvOnCell, GameBase.WEvOnTimeEnd,
                      GameBase.WEvOnDistHOutRaw, GameBase.WEvOnAnimEnd)
        o.EvDataSet(GameBase.WEvOnTimeEnd, 0.5)
        self.recorder(other, seen, GameBase.WEvObjHere)
        w.ListSpatalPump()
        w.ObjMoveDir(o, 1.0, GameBase.DirRight)
        w.ListCycle(1.0, 1.0, 1)
        self.assertEqual(seen, [(GameBase.WEvOnCell,)])
        self.assertEqual((o.fShX, o.fAInd), (0.0, 0.0))

    def test_cycle_events_and_time_steps(self):
        w = world()
        o = obj(w, 1, 1, fASpeed=0.5)
        o.StateSCycle()
        seen = []
        self.recorder(o, seen, GameBase.WEvOnCycle, GameBase.WEvOnAnimEnd)
        o.EvSet(GameBase.WEvOnTimeEnd, lambda me: seen.append("time"), 1.5)
        w.ListCycle(1.0, 2.0)  # the second step: 2.0
        self.assertEqual(seen, [(GameBase.WEvOnCycle, 2.0), (GameBase.WEvOnAnimEnd,), "time"])
        self.assertEqual((o.fAInd, o.EvGet(GameBase.WEvOnTimeEnd)), (0.0, None))
        o.fASpeed = -0.25
        seen.clear()
        w.ListCycle(1.0, 2.0)
        # Backward wraps land on len - 1 - rest: -0.5 for a single frame.
        self.assertEqual((o.fAInd, seen[-1]), (-0.5, (GameBase.WEvOnAnimEnd,)))

    def test_distance_countdown_fires_while_below_zero(self):
        w = world()
        o = obj(w, 0, 1)
        seen = []
        o.EvSet(GameBase.WEvOnDistHOutRaw, lambda me: seen.append(me.EvDataGet(GameBase.WEvOnDistHOutRaw)), 0.6)
        w.ObjMoveDir(o, 0.25, GameBase.DirRight)
        for _ in range(4):
            w.ListCycle(1.0, 1.0)
        self.assertEqual([round(v, 5) for v in seen], [-0.15, -0.4])

    def test_frozen_objects_do_not_glide_and_keep_their_membership(self):
        w = world()
        o = obj(w, 1, 1)
        w.ObjMoveDir(o, 0.5, GameBase.DirTop)
        o.StateMoveFreeze()
        o.StateHide()
        w.ListCycle(1.0, 1.0)
        self.assertEqual((o.ulCellY, o.fShY, BfTest.CellObjs(w, 1, 0)), (0, 1.0, [o]))
        o.StateMoveUnFreeze()
        w.ListCycle(1.0, 1.0)
        self.assertEqual((o.fShY, BfTest.CellObjs(w, 1, 0)), (0.5, []))

    def test_handlers_may_remove_objects_during_the_cycle(self):
        w = world()
        b = obj(w, 1, 0)
        a = obj(w, 0, 0)
        a.EvSet(GameBase.WEvOnCycle, lambda me, t: w.ObjDel(b))  # a runs first (front)
        b.EvSet(GameBase.WEvOnCycle, lambda me, t: self.fail("b left the world"))
        w.ListCycle(1.0, 1.0)
        self.assertEqual(list(w), [a])

    def test_jumps(self):
        w = world()
        o = obj(w, 0, 0)
        o.fShX = 0.5
        seen = []
        self.recorder(o, seen, GameBase.WEvOnCell)
        w.ListSpatalPump()
        w.ObjMoveJump(o, 4, 2)
        self.assertEqual((o.ulCellX, o.ulCellY, o.fShX, seen, BfTest.CellObjs(w, 4, 2)), (4, 2, 0.5, [], [o]))
        w.ObjMoveDir(o, 1.0, GameBase.DirLeft)
        w.ObjMoveJumpInt(o, 1, 1, 0.25, 0.0)
        self.assertEqual((o.ulCellX, o.fShX, o.MoveIsNo(), o.MoveDirGet(), seen), (1, 0.25, True, 4,
                                                                                  [(GameBase.WEvOnCell,)]))
        for x, y, shown in ((5, 0, "5\\0"), (0, -1, "0\\-1")):
            with self.assertRaises(ValueError) as e:
                w.ObjMoveJump(o, x, y)
            self.assertEqual(str(e.exception), "not valid cells coords: " + shown)

    def test_shift_moves(self):
        # (cell, shift before, added, answer, cell after, shift after)
        cases = [((1, 1), (0.0, 0.0), (0.25, 0.0), False, (1, 1), (0.25, 0.0)),
                 ((1, 1), (0.25, 0.0), (0.5, -0.75), True, (2, 0), (-0.25, 0.25)),
                 ((1, 1), (0.0, 0.0), (0.5, 1.5), True, (1, 2), (0.5, -0.5)),  # ties to even
                 ((4, 2), (0.0, 0.0), (2.0, 1.0), True, (4, 2), (0.0, 0.0)),  # clamped at the border
                 ((0, 0), (0.0, 0.0), (-3.0, 0.0), True, (0, 0), (0.0, 0.0))]
        for cell, before, add, answer, cell_after, after in cases:
            w = world()
            o = obj(w, *cell)
            o.fShX, o.fShY = before
            self.assertEqual(w.ObjMoveShift(o, *add), answer, (cell, add))
            self.assertEqual(((o.ulCellX, o.ulCellY), (o.fShX, o.fShY)), (cell_after, after), (cell, add))
        w = world()
        o = obj(w, 1, 1)
        o.fShX, o.fShY = 0.75, -1.5
        w.ObjMoveToNear(o)
        self.assertEqual((o.ulCellX, o.ulCellY, o.fShX, o.fShY), (2, 0, -0.25, 0.5))
        o.fShX = 9.0
        w.ObjMoveToNear(o, 1)
        self.assertEqual((o.ulCellX, o.ulCellY, o.fShX, o.fShY), (4, 0, 0.0, 0.0))
        self.assertEqual(BfTest.CellObjs(w, 4, 0), [o])

    def test_is_on_cell(self):
        w = world()
        o = obj(w, 0, 0)
        # (fShX, fShY, direction, answer)
        for sx, sy, d, want in [(0.0, 0.0, 4, True), (0.04, -0.04, 4, True), (0.05, 0.0, 4, False),
                                (0.3, 0.0, 1, True), (0.3, 0.0, 3, True), (0.3, 0.0, 0, False),
                                (0.0, 0.3, 2, True), (0.0, 0.3, 9, False)]:
            o.fShX, o.fShY = sx, sy
            self.assertEqual(w.ObjIsOnCell(o, d), want, (sx, sy, d))


class FallSlide(Clocked):
    def setUp(self):
        super().setUp()
        self.w = world()
        self.seen = []
        self.tick(1)  # fresh cells are locked until their creation time

    def faller(self, x, y, fall=True, slide=False):
        o = obj(self.w, x, y)
        if fall:
            o.EvSet(GameBase.WEvOnFall, lambda me: self.seen.append("fall"))
        if slide:
            o.EvSet(GameBase.WEvOnSlide, lambda me, s1, s2: self.seen.append((s1, s2)))
        return o

    def test_fall_outcomes(self):
        # (how the cell below is prepared, result, event fired)
        def vacated(w):
            v = obj(w, 2, 1)
            w.ListSpatalPump()
            w.ObjDel(v)

        def glide(w, mask):
            # Gliding back toward its own cell: moving, but still in (2, 1).
            m = obj(w, 2, 1, mask=mask)
            m.fShX = 0.5  # (ObjAdd sets the shifts)
            w.ObjMoveDir(m, 0.1, GameBase.DirLeft)
            self.assertEqual((m.ulCellX, m.MoveIsDo()), (2, True))

        cases = [("empty", lambda w: None, True, True),
                 ("vacated", vacated, True, False),
                 ("blocked", lambda w: obj(w, 2, 1, mask=1), False, False),
                 ("locked", lambda w: obj(w, 2, 1, mask=2).LockDirSet(GameBase.DirBottom), False, False),
                 ("lock other dir", lambda w: obj(w, 2, 1, mask=2).LockDirSet(GameBase.DirLeft), True, True),
                 ("gliding", lambda w: glide(w, 2), True, False),
                 ("shadow gliding", lambda w: glide(w, SHADOW), True, True),
                 ("second mask", lambda w: (obj(w, 2, 1, mask=2), self.o.StateFallSlide2MaskSet()), False, False)]
        for name, prepare, result, event in cases:
            self.w = world()
            self.seen = []
            self.o = self.faller(2, 0)
            prepare(self.w)
            self.w.ListSpatalPump()
            self.tick(1)  # past the fresh cells' lock time, not past a vacated cell's
            self.assertEqual(self.w.ObjFallSlide(self.o), result, name)
            self.assertEqual(self.seen, ["fall"] if event else [], name)

    def test_no_handlers_or_no_cell_below(self):
        w = self.w
        self.assertFalse(w.ObjFallSlide(obj(w, 0, 0)))
        self.assertFalse(w.ObjFallSlide(self.faller(0, 2)))
        w.ulDirBottom = GameBase.DirTop
        self.assertFalse(w.ObjFallSlide(self.faller(0, 0)))
        self.assertTrue(w.ObjFallSlide(self.faller(0, 1)))
        self.assertEqual(self.seen, ["fall"])

    def test_slide_sides(self):
        # (left side blocked, right side blocked, right landing vacated, result, event)
        cases = [(True, False, False, True, (2, 4)), (False, True, False, True, (4, 0)),
                 (False, False, False, True, (2, 0)), (True, True, False, False, None),
                 (True, False, True, True, None)]
        for left, right, vacated, result, event in cases:
            w = self.w = world()
            self.seen = []
            o = self.faller(2, 0, fall=False, slide=True)
            obj(w, 2, 1, mask=4 | 1)  # a round, blocking object below
            if left:
                obj(w, 1, 0, mask=1)
            if right:
                obj(w, 3, 0, mask=1)
            if vacated:
                v = obj(w, 3, 1)
                w.ListSpatalPump()
                w.ObjDel(v)
            w.ListSpatalPump()
            self.tick(1)
            self.assertEqual(w.ObjFallSlide(o), result, (left, right, vacated))
            self.assertEqual(self.seen, [event] if event else [], (left, right, vacated))
        w = self.w = world()
        self.seen = []
        o = self.faller(2, 0, fall=False, slide=True)
        obj(w, 2, 1, mask=1)  # not round
        w.ListSpatalPump()
        self.assertFalse(w.ObjFallSlide(o))

    def test_a_column_falls_with_the_lock_time_between(self):
        w = self.w
        falls = []

        def fall(me):
            falls.append((me, self.now))
            w.ObjMoveDir(me, 0.5, GameBase.DirBottom)

        upper, lower = obj(w, 1, 0), obj(w, 1, 1)
        for o in (upper, lower):
            o.EvSet(GameBase.WEvOnFall, fall)
        w.ListSpatalPump()
        start = self.now
        for _ in range(10):
            w.ListFallSlideCycle()
            w.ListCycle(1.0, 1.0)
            self.tick(100)
        self.assertEqual(falls, [(lower, start), (upper, start + 400)])
        self.assertEqual([(o.ulCellY, o.fShY, o.MoveIsNo()) for o in (upper, lower)],
                         [(1, 0.0, True), (2, 0.0, True)])
        self.assertFalse(w.ListFallSlideCycle())
        with self.assertRaisesRegex(ValueError, r"^not valid cells coords: 5\\0$"):
            w.CellFallSlideTry((5, 0))
        with self.assertRaisesRegex(ValueError, "^prm not valid$"):
            w.CellFallSlideTry(None)

    def test_cell_try_checks_every_object_of_the_cell(self):
        w = self.w
        a = self.faller(1, 0)
        moving = self.faller(1, 0)
        w.ListSpatalPump()
        w.ObjMoveDir(moving, 0.5, GameBase.DirLeft)
        w.ObjMoveJump(moving, 1, 0)
        w.CellFallSlideTry((1, 0))
        self.assertEqual(self.seen, ["fall", "fall"])
        self.seen.clear()
        self.assertTrue(w.ListFallSlideCycle())
        self.assertEqual(self.seen, ["fall"], "the gliding object is skipped")


bftest.run(globals())
