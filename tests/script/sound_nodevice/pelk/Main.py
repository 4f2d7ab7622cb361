"""Without an audio device the engine plays through the null output: every
call succeeds and nothing is heard."""
import time
import unittest

import App
import BfTest
import DSound
import SoundMod
import bftest


class NoSoundCard(unittest.TestCase):
    def test_everything_succeeds_silently(self):
        self.assertIs(App.SndInit(), True)
        self.assertEqual(BfTest.AudioOutputName(), "null")
        b = DSound.BuffMake("Click", 2)
        b.Play()
        b.PlayPan(10, 100, 2.0)
        s = DSound.StreamMake("Music")
        s.Play(True)
        m = SoundMod.ModType("Song")
        m.Start()
        m.SpeedSet(2.0)
        m.VolSet(0.5)
        DSound.VolSet(DSound.VolTypeMus, 64)
        self.assertEqual(BfTest.AudioStreamsPlaying(), 2)
        with self.assertRaises(RuntimeError):
            BfTest.AudioRender(100)
        time.sleep(0.1)  # let the refill thread work while it closes
        self.assertIsNone(App.SndFInit())
        self.assertEqual(BfTest.AudioOutputName(), "off")
        # The objects outlive the device and stay silent.
        b.Play()
        s.Play()
        s.Stop()
        m.Stop()
        m.Start()
        b.Free()
        s.Free()
        m.Free()


bftest.run(globals())
