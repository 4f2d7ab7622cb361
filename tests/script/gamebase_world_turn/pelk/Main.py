import gc
import unittest

import BfTest
import GameBase
import bftest
from GameBase import AmbSndListType, WorldBaseType, WorldListType

LOCK = 300
ARGS = dict(ulSizeX=5, ulSizeY=3, fShX=32.0, fShY=32.0, fShZX=0.0, fShZY=-1.0, ulFallSlideLockTime=LOCK,
            ulCMaskNotEmpty=1, ulCMaskNotEmpty2=3, ulCMaskRoundCap=4, ulCMaskShadowObj=0x80,
            ulCMaskPartCollide=0, ulCMaskReciveShadow=0, ulPartsListMax=100, fPartsAirMult=0.9, fPartsResp=0.5)
QUARTER = 1.5707964


def world(**over):
    a = dict(ARGS)
    a.update(over)
    return WorldListType(**a)


def obj(w=None, x=0, y=0, mask=1):
    o = WorldBaseType()
    o.ulCMask = mask
    if w is not None:
        w.ObjAdd(o, x, y)
    return o


class Clocked(unittest.TestCase):
    def setUp(self):
        self.now = 1000
        BfTest.WorldClockSet(self.now)

    def tearDown(self):
        BfTest.WorldClockSet(None)

    def tick(self, ms):
        self.now += ms
        BfTest.WorldClockSet(self.now)

    def assertConsistent(self, w):
        """Every object stands in the cell list its coordinates name, and only there."""
        seen = []
        for y in range(w.ulSizeY):
            for x in range(w.ulSizeX):
                for o in BfTest.CellObjs(w, x, y):
                    self.assertEqual((o.ulCellX, o.ulCellY), (x, y))
                    seen.append(o)
        self.assertEqual(len(seen), len(set(map(id, seen))))
        for o in w:
            if not o.StateIsKilled() and o.StateIsShow():
                self.assertIn(o, seen)


class Rotation(Clocked):
    def test_quarter_turn_completes_and_calls_back(self):
        for speed, done, cell in ((QUARTER / 4, 0, (2, 0)), (-QUARTER / 4, 1, (0, 4))):
            w = world()
            o = obj(w, 0, 0)
            w.ListSpatalPump()
            calls = []
            w.WorldRotStart((2, 1), speed, calls.append)
            steps = 0
            while w.WorldRotIsPresent():
                self.assertEqual((w.ulSizeX, w.ulSizeY), (5, 3))
                w.WorldRotCycle(1.0)
                steps += 1
            self.assertEqual(steps, 4)
            self.assertEqual(calls, [done])
            self.assertEqual((w.ulSizeX, w.ulSizeY), (3, 5))
            self.assertEqual((o.ulCellX, o.ulCellY), cell)
            self.assertEqual(w.CellObjGet(cell), o)
            self.assertConsistent(w)

    def test_gliding_object_arrives_when_the_turn_completes(self):
        w = world()
        o = obj(w, 1, 1)
        events = []
        o.EvSet(GameBase.WEvOnCell, lambda me: events.append(("cell", me.ulCellX, me.ulCellY, me.fShX)))
        w.ListSpatalPump()
        w.ObjMoveDir(o, 0.01, GameBase.DirRight)
        w.WorldRotStart(o, QUARTER / 2)
        w.WorldRotCycle(1.0)
        self.assertAlmostEqual(o.fShX, -0.5)
        self.assertEqual(events, [])
        w.WorldRotCycle(1.0)
        self.assertEqual(events, [("cell", 2, 1, 0.0)], "arrived before the grid turned")
        self.assertEqual((o.ulCellX, o.ulCellY), (1, 2))
        self.assertTrue(o.MoveIsNo())

    def test_callback_errors_are_reported_and_the_callback_stays(self):
        w = world()
        calls = []

        def bad(neg):
            calls.append(neg)
            raise RuntimeError("boom")

        w.WorldRotStart((0, 0), 10.0, bad)
        w.WorldRotCycle(1.0)
        self.assertEqual(calls, [0])
        w.WorldRotCycle(1.0)  # not running, but a further step turns again
        self.assertEqual((calls, w.ulSizeX), ([0, 0], 5))
        w.WorldRotStart((0, 0), 10.0)  # None removes it
        w.WorldRotCycle(1.0)
        self.assertEqual(calls, [0, 0])
        with self.assertRaisesRegex(ValueError, "^prm not valid$"):
            w.WorldRotStart(None, 1.0)

    def test_callback_may_flush_the_world(self):
        w = world()
        a, b = obj(w, 1, 1), obj(w, 3, 2)
        w.ListSpatalPump()
        w.ObjMoveDir(a, 0.1, GameBase.DirLeft)
        a.EvSet(GameBase.WEvOnCell, lambda me: w.FlushAll())
        calls = []
        w.WorldRotStart((0, 0), 10.0, calls.append)
        w.WorldRotCycle(1.0)
        self.assertEqual((w.ulSizeX, w.ulSizeY, w.ListLenCalc()), (0, 0, 0))
        self.assertEqual(calls, [], "FlushAll removed the callback")
        w.__init__(**ARGS)
        w.WorldRotStart((0, 0), -10.0, lambda neg: w.ObjAdd(obj(), neg, 0))
        w.WorldRotCycle(1.0)
        self.assertEqual((w.ulSizeX, w.ulSizeY, w.ObjFrontGet().ulCellX), (3, 5, 1))
        del a, b
        gc.collect()


class Edits(Clocked):
    def test_rows_and_columns(self):
        # (method, index, cell before, cell after or None when killed, size after)
        cases = (("EdLineAdd", 0, (1, 0), (1, 1), (5, 4)), ("EdLineAdd", 3, (4, 2), (4, 2), (5, 4)),
                 ("EdLineDel", 1, (2, 2), (2, 1), (5, 2)), ("EdLineDel", 1, (2, 1), None, (5, 2)),
                 ("EdColAdd", 2, (2, 1), (3, 1), (6, 3)), ("EdColAdd", 5, (4, 1), (4, 1), (6, 3)),
                 ("EdColDel", 0, (3, 2), (2, 2), (4, 3)), ("EdColDel", 4, (4, 0), None, (4, 3)))
        for method, index, before, after, size in cases:
            w = world()
            o = obj(w, *before)
            w.ListSpatalPump()
            w.StateChangedSet(0)
            w.CellFlagSet(before)
            getattr(w, method)(index)
            self.assertTrue(w.StateChangedGet(), method)
            self.assertEqual((w.ulSizeX, w.ulSizeY), size, method)
            self.assertEqual(o.StateIsKilled(), after is None, method)
            self.assertEqual((o.ulCellX, o.ulCellY), after or before, method)
            if after:
                self.assertEqual(w.CellObjGet(after), o, method)
                self.assertFalse(w.CellFlagGet(after), "cells are fresh")
            self.assertConsistent(w)
            self.assertEqual(w.ListFlushKilled(0), after is None)

    def test_bad_indices_and_the_last_line(self):
        w = world()
        for method, index in (("EdLineAdd", 4), ("EdLineDel", 3), ("EdColAdd", 6), ("EdColDel", 5),
                              ("EdColDel", -1)):
            with self.assertRaisesRegex((ValueError, OverflowError), "ind not valid|negative", msg=method):
                getattr(w, method)(index)
        self.assertEqual((w.ulSizeX, w.ulSizeY), (5, 3))
        for _ in range(2):
            w.EdLineDel(0)
        with self.assertRaisesRegex(ValueError, "^last line can not be deleted$"):
            w.EdLineDel(0)
        for _ in range(4):
            w.EdColDel(0)
        with self.assertRaisesRegex(ValueError, "^last column can not be deleted$"):
            w.EdColDel(0)
        self.assertEqual((w.ulSizeX, w.ulSizeY), (1, 1))
        with self.assertRaisesRegex(RuntimeError, "^world not created$"):
            WorldListType.__new__(WorldListType).EdLineAdd(0)
        with self.assertRaisesRegex(ValueError, r"^not valid cells coords: 1\\0$"):
            w.ObjMoveJump(obj(w), 1, 0)

    def test_edit_during_a_glide_keeps_objects_in_consistent_cells(self):
        w = world(ulSizeX=6, ulSizeY=6)
        movers = []
        for i, d in enumerate((GameBase.DirRight, GameBase.DirBottom, GameBase.DirLeft, GameBase.DirTop)):
            o = obj(w, 2 + i % 2, 2 + i // 2)
            movers.append(o)
        hidden = obj(w, 4, 4)
        hidden.StateHide()
        w.ListSpatalPump()
        for o, d in zip(movers, (GameBase.DirRight, GameBase.DirBottom, GameBase.DirLeft, GameBase.DirTop)):
            w.ObjMoveDir(o, 0.25, d)
        w.ListCycle(1.0, 1.0)
        arrivals = []
        for o in movers:
            o.EvSet(GameBase.WEvOnCell, lambda me: arrivals.append((me.ulCellX, me.ulCellY)))
        w.EdLineAdd(3)
        w.EdColDel(0)
        w.EdColAdd(3)
        self.assertConsistent(w)
        self.assertEqual((hidden.ulCellX, hidden.ulCellY), (4, 5), "unlinked objects move too")
        for _ in range(3):
            w.ListCycle(1.0, 1.0)
            self.assertConsistent(w)
        self.assertEqual(sorted(arrivals), sorted((o.ulCellX, o.ulCellY) for o in movers))
        self.assertTrue(all(o.MoveIsNo() and (o.fShX, o.fShY) == (0.0, 0.0) for o in movers))
        hidden.StateShow()
        w.ListSpatalPump()
        self.assertEqual(w.CellObjGet((4, 5)), hidden)


class Ambient(Clocked):
    def test_nearest_member_plays_then_waits(self):
        w = world(ulSizeX=16, ulSizeY=16)
        amb = AmbSndListType()
        played = []
        g = amb.Add(lambda o, data: played.append((o, data, self.now)), "drip", 200, 400, 1, 5.0)
        self.assertEqual(type(g).__name__, "AmbSndGroupType")
        other = amb.Add(lambda o, data: played.append((o, data, self.now)), "grumble", 200, 400, 0, 50.0)
        near, far, foreign = obj(w, 1, 0), obj(w, 3, 0), obj(w, 0, 0)
        near.fShX = 0.2
        near.AmbSnd = far.AmbSnd = g
        foreign.AmbSnd = other
        self.tick(1)
        amb.Cycle(w, 0.0, 0.0)
        for _ in range(20):
            self.tick(100)
            amb.Cycle(w, 0.0, 0.0)
        self.assertEqual(played[0][:2], (near, "drip"))
        self.assertTrue(all(o is not foreign for o, _, _ in played), "a group without timers never plays")
        for (a, _, t1), (b, _, t2) in zip(played, played[1:]):
            self.assertGreaterEqual(t2 - t1, 200, "timers are at least the minimum delay apart")
        times = [t for o, _, t in played if o is near]
        self.assertTrue(all(b - a >= 200 for a, b in zip(times, times[1:])))
        amb.FlushAll()
        self.assertIs(near.AmbSnd, g, "objects keep their group")
        n = len(played)
        self.tick(1000)
        amb.Cycle(w, 0.0, 0.0)
        self.assertEqual(len(played), n)

    def test_handler_errors_and_changes_during_a_cycle(self):
        w = world(ulSizeX=8, ulSizeY=8)
        amb = AmbSndListType()
        calls = []

        def handler(o, data):
            calls.append(o)
            w.ObjDel(o)
            amb.FlushAll()
            raise RuntimeError("boom")

        g = amb.Add(handler, None, 10, 10, 3, 4.0)
        a, b = obj(w, 1, 1), obj(w, 2, 2)
        a.AmbSnd = b.AmbSnd = g
        self.tick(50)
        amb.Cycle(w, 1.0, 1.0)
        self.assertEqual(calls, [a])
        with self.assertRaises(TypeError):
            amb.Cycle(None, 0.0, 0.0)
        del a, b, g
        gc.collect()


bftest.run(globals())
