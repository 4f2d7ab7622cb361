"""SoundMod through the engine: opening, starting and stopping tracker
modules, positions, errors and subclassing."""
import array
import unittest

import App
import BfTest
import SoundMod
import bftest

NO_RENDERER = -1 / 65536


def render(frames):
    a = array.array("h")
    a.frombytes(BfTest.AudioRender(frames))
    return a


def peak(samples):
    return max((abs(s) for s in samples), default=0)


class Tracker(unittest.TestCase):
    def setUp(self):
        App.SndInit()

    def test_open_and_construction(self):
        m = SoundMod.ModType()
        self.assertEqual(m.PosGet(), NO_RENDERER)
        self.assertIs(m.Open("Song"), True)
        self.assertIs(m.Open("OnlyIt"), True)
        self.assertIs(m.Open("Nothing"), False)
        with self.assertRaises(ValueError) as cm:
            SoundMod.ModType("Nothing")
        self.assertEqual(str(cm.exception), 'can\'t open file "Nothing"')
        with self.assertRaises(ValueError) as cm:
            SoundMod.ModType("N\xe4")
        self.assertEqual(str(cm.exception), 'can\'t open file "N\xe4"')
        with self.assertRaises(TypeError) as cm:
            m.Start(1, 1.0, 0, 5)
        self.assertIn("Open", str(cm.exception))
        with self.assertRaises(TypeError):
            SoundMod.ModType(None)

    def test_start_goes_on_and_stop_then_start_seeks(self):
        m = SoundMod.ModType("Song")
        m.Start()
        self.assertGreater(peak(render(22050)), 1000)
        p1 = m.PosGet()
        self.assertGreater(p1, 0.4)
        m.Start(1, 1.0, 65536 * 5)
        self.assertLess(m.PosGet(), p1 + 0.5)
        m.Stop()
        self.assertEqual(m.PosGet(), NO_RENDERER)
        self.assertEqual(BfTest.AudioStreamsPlaying(), 0)
        m.Start(1, 1.0, 65536)
        self.assertGreaterEqual(m.PosGet(), 1.0)
        self.assertEqual(BfTest.AudioStreamsPlaying(), 1)
        m.Close()
        self.assertEqual(BfTest.AudioStreamsPlaying(), 0)
        m.Start()  # nothing loaded: nothing happens
        self.assertEqual(BfTest.AudioStreamsPlaying(), 0)
        m.Free()

    def test_a_song_ending_on_speed_zero_stops_without_loop(self):
        m = SoundMod.ModType("End")
        m.Start(0)
        render(44100 * 2)
        self.assertEqual(BfTest.AudioStreamsPlaying(), 0)
        self.assertEqual(peak(render(2000)), 0)
        loops = SoundMod.ModType("OnlyIt")
        loops.Start(0)
        render(44100 * 3)
        self.assertEqual(BfTest.AudioStreamsPlaying(), 1)

    def test_speed_volume_and_pause(self):
        m = SoundMod.ModType("Song")
        m.Start(1, 1.0)
        full = peak(render(22050))
        m.Stop()
        m.Start(1, 0.5)
        half = peak(render(22050))
        self.assertAlmostEqual(half / full, 0.5, delta=0.05)
        m.VolSet(1.0)
        m.SpeedSet(0.5)
        render(22050)
        a = m.PosGet()
        render(44100)
        self.assertAlmostEqual(m.PosGet() - a, 0.5, delta=0.06)
        m.Pause()
        self.assertEqual(peak(render(10000)), 0)
        m.UnPause()
        self.assertGreater(peak(render(10000)), 1000)

    def test_subclass_and_release(self):
        class Music(SoundMod.ModType):
            pass

        m = Music("Song")
        m.Start()
        render(1000)
        self.assertEqual(BfTest.AudioStreamsPlaying(), 1)
        del m
        self.assertEqual(BfTest.AudioStreamsPlaying(), 0)


bftest.run(globals())
