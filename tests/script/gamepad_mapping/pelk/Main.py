"""A "gamecontrollerdb.txt" entry in the game's storages teaches the pad
layer a mapping: here it renames the virtual pad and swaps its A and B."""
import unittest

import App
import BfTest
import bftest


def frames(actions):
    pending = list(actions)

    def update(step):
        if not pending:
            App.CycleStop()
        else:
            action = pending.pop(0)
            if action:
                action()

    App.CycleRun(update, lambda: None)


class StorageMapping(unittest.TestCase):
    def test_mapping_from_the_storages(self):
        App.GfxInit(0)
        pad = BfTest.PadAttach()
        # Raw button 1 is B in the standard layout; this mapping makes it A.
        frames([None, lambda: BfTest.PadButtonSet(pad, App.PadButtonB, True), None])
        self.assertEqual(App.PadNameGet(0), "Storage Mapped Pad")
        self.assertTrue(App.PadButtonCheck(0, App.PadButtonA))
        self.assertFalse(App.PadButtonCheck(0, App.PadButtonB))
        self.assertEqual(App.PadAxisGet(0, App.PadAxisTriggerLeft), 0.0)
        BfTest.PadDetach(pad)
        App.GfxFInit()


bftest.run(globals())
