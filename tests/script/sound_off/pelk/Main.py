"""With sound off every DSound and SoundMod call succeeds without looking a
name up, and nothing plays."""
import unittest

import App
import BfTest
import DSound
import SoundMod
import bftest


class SoundOff(unittest.TestCase):
    def test_objects_are_made_without_lookup(self):
        self.assertIs(App.SndInit(), True)
        self.assertEqual(BfTest.AudioOutputName(), "off")
        b = DSound.BuffMake("Nothing", 3)
        self.assertIsInstance(b, DSound.BuffType)
        b.Play()
        b.PlayPanF(0.5, 0.5)
        s = DSound.StreamMake("Nothing")
        self.assertIsInstance(s, DSound.StreamType)
        s.Play(True)
        s.Stop()
        m = SoundMod.ModType("Nothing")
        self.assertIs(m.Open("Nothing"), True)
        m.Start()
        self.assertEqual(m.PosGet(), -1 / 65536)
        DSound.VolSet(DSound.VolTypeMus, 20)
        self.assertEqual(DSound.VolGet(DSound.VolTypeMus), 20)
        self.assertEqual(BfTest.AudioStreamsPlaying(), 0)
        self.assertIsNone(App.SndFInit())


bftest.run(globals())
