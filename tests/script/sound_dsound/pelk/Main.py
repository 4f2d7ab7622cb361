"""DSound through the engine: sample buffers and streams heard through the
capture output, levels, errors and argument handling."""
import array
import unittest
import weakref

import App
import BfTest
import DSound
import bftest


def render(frames):
    """The next frames as (left, right) sample lists."""
    a = array.array("h")
    a.frombytes(BfTest.AudioRender(frames))
    return a[0::2], a[1::2]


def peak(samples):
    return max((abs(s) for s in samples), default=0)


def sounding(samples, threshold=50):
    return sum(1 for s in samples if abs(s) > threshold)


def rising(samples, margin=500):
    """Rises from below -margin to above +margin: a tone's cycles, whatever
    the coding noise does near zero."""
    count, low = 0, False
    for s in samples:
        if s < -margin:
            low = True
        elif s > margin and low:
            count, low = count + 1, False
    return count


class Sound(unittest.TestCase):
    def setUp(self):
        self.assertIs(App.SndInit(), True)
        DSound.VolSet(DSound.VolTypeSnd, 128)
        DSound.VolSet(DSound.VolTypeMus, 128)

    def test_device_opens_on_capture_and_closes(self):
        self.assertEqual(BfTest.AudioOutputName(), "capture")
        self.assertIsNone(App.SndFInit())
        self.assertEqual(BfTest.AudioOutputName(), "off")
        self.assertIsNone(App.SndFInit())
        with self.assertRaises(RuntimeError):
            BfTest.AudioRender(10)

    def test_constants(self):
        self.assertEqual((DSound.VolTypeSnd, DSound.VolTypeMus), (0, 1))
        self.assertEqual((DSound.ReUseTime, DSound.ReUseVol, DSound.ReUseNone, DSound.ReUseDef),
                         (0, 1, 2, 3))
        self.assertEqual(DSound.VolMaxGet(), 128)

    def test_gains_reach_each_channel(self):
        b = DSound.BuffMake("Click", 1)
        b.PlayPan(128, 0)
        left, right = render(9000)
        self.assertGreater(peak(left), 5000)
        self.assertEqual(peak(right), 0)
        b.PlayPan(0, 128)
        left, right = render(9000)
        self.assertEqual(peak(left), 0)
        self.assertGreater(peak(right), 5000)
        b.PlayPan(64, 128)  # pan 693: the left channel 6.93 dB down
        left, right = render(9000)
        ratios = [l / r for l, r in zip(left, right) if abs(r) > 2000]
        self.assertTrue(ratios)
        for q in ratios:
            self.assertAlmostEqual(q, 10 ** (-693 / 2000), delta=0.002)
        b.PlayPanF(0.5, 0.5)  # gains 64, 64: both channels 6.93 dB down
        left2, right2 = render(9000)
        self.assertAlmostEqual(peak(right2) / peak(right), 10 ** (-693 / 2000), delta=0.01)
        self.assertEqual(left2, right2)

    def test_speed_changes_the_length(self):
        b = DSound.BuffMake("Click.ogg", 1)
        b.Play()
        normal = sounding(render(20000)[0])
        b.Play(2.0)
        fast = sounding(render(20000)[0])
        b.Play(0.5, DSound.ReUseDef)
        slow = sounding(render(20000)[0])
        self.assertAlmostEqual(fast / normal, 0.5, delta=0.03)
        self.assertAlmostEqual(slow / normal, 2.0, delta=0.06)

    def test_wav_and_flac_sounds_play_for_their_length_at_their_pitch(self):
        # 0.2 s each, at 22050, 11025 (IMA ADPCM) and 48000 Hz: 8820 frames
        # at the device's 44100 Hz.
        for name, freq in [("Chime", 880), ("Chime.wav", 880), ("Pop", 440), ("Pad", 440)]:
            b = DSound.BuffMake(name, 1)
            b.Play()
            left = render(20000)[0]
            self.assertAlmostEqual(sounding(left) / 8820, 1.0, delta=0.03, msg=name)
            self.assertAlmostEqual(rising(left) / 0.2, freq, delta=freq * 0.02, msg=name)
        s = DSound.StreamMake("Pad")
        s.Play()
        left = render(20000)[0]
        self.assertAlmostEqual(sounding(left) / 8820, 1.0, delta=0.03)
        with self.assertRaises(ValueError) as cm:
            DSound.BuffMake("Nothing")
        self.assertIn('"Nothing", "Nothing.ogg", "Nothing.wav" or "Nothing.flac"', cm.exception.__notes__[0])

    def test_errors(self):
        cases = [
            (lambda: DSound.BuffMake("Nothing"), 'can\'t init buff "Nothing"'),
            (lambda: DSound.BuffMake("B\xe4rm"), 'can\'t init buff "B\xe4rm"'),
            (lambda: DSound.BuffMake("Click", 0), 'can\'t init buff "Click"'),
            (lambda: DSound.BuffMake("Click", 1, 2), 'can\'t init buff "Click"'),
            (lambda: DSound.StreamMake("Nothing"), 'can\'t init stream "Nothing"'),
            (lambda: DSound.StreamMake("Music", -1), 'can\'t init stream "Music"'),
            (lambda: DSound.VolGet(2), "vol type not valid"),
            (lambda: DSound.VolGet(-1), "vol type not valid"),
            (lambda: DSound.VolSet(-1, 5), "vol type not valid"),
        ]
        for call, message in cases:
            with self.assertRaises(ValueError) as cm:
                call()
            self.assertEqual(str(cm.exception), message)
        for call, name in [(lambda: DSound.BuffMake(), "sound buff new"),
                           (lambda: DSound.VolSet(1), "vol set"),
                           (lambda: DSound.BuffMake("Click").PlayPan(1), "buff play pane"),
                           (lambda: DSound.StreamMake("Music").Play(1, 1.0, 3), "play stream"),
                           (lambda: DSound.VolGet(), "get vol")]:
            with self.assertRaises(TypeError) as cm:
                call()
            self.assertIn(name, str(cm.exception))
        with self.assertRaises(TypeError):
            DSound.BuffType()
        with self.assertRaises(TypeError):
            DSound.StreamType()

    def test_levels_are_kept_in_the_settings(self):
        DSound.VolSet(DSound.VolTypeSnd, 77)
        DSound.VolSet(DSound.VolTypeMus, 300)
        self.assertEqual(DSound.VolGet(DSound.VolTypeSnd), 77)
        self.assertEqual(DSound.VolGet(DSound.VolTypeMus), 300)
        # The next open copies the levels from the settings, which keep the
        # low byte.
        App.SndInit()
        self.assertEqual(DSound.VolGet(DSound.VolTypeSnd), 77)
        self.assertEqual(DSound.VolGet(DSound.VolTypeMus), 300 & 0xFF)

    def test_music_level_changes_every_playing_stream(self):
        music = DSound.StreamMake("Long")
        effect = DSound.StreamMake("Long", DSound.VolTypeSnd)
        music.Play(True)
        full = peak(render(4410)[0][1000:])
        music.Stop()
        effect.Play(True, 1.0)
        self.assertAlmostEqual(peak(render(4410)[0][1000:]) / full, 1.0, delta=0.01)
        # A playing stream takes the new music level, centred, whatever its
        # own type and factor.
        DSound.VolSet(DSound.VolTypeMus, 64)
        half = peak(render(4410)[0][1000:])
        self.assertAlmostEqual(half / full, 10 ** (-693 / 2000), delta=0.01)
        effect.Stop()
        music.Play(True)
        self.assertAlmostEqual(peak(render(4410)[0][1000:]) / full, 10 ** (-693 / 2000), delta=0.01)

    def test_streams_end_loop_restart_and_stop(self):
        s = DSound.StreamMake("Music")
        s.Play()
        self.assertEqual(BfTest.AudioStreamsPlaying(), 1)
        first = render(1000)
        s.Play()  # from the beginning again
        self.assertEqual(render(1000), first)
        render(20000)
        self.assertEqual(BfTest.AudioStreamsPlaying(), 0)
        s.Play(True)
        render(20000)
        self.assertEqual(BfTest.AudioStreamsPlaying(), 1)
        s.Stop()
        self.assertEqual(BfTest.AudioStreamsPlaying(), 0)
        s.Play(True)
        s.Free()
        self.assertEqual(BfTest.AudioStreamsPlaying(), 0)
        s.Play(True)  # a freed stream stays silent
        self.assertEqual(peak(render(2000)[0]), 0)

    def test_releasing_objects_frees_voices_and_streams(self):
        b = DSound.BuffMake("Long", 4)
        s = DSound.StreamMake("Long")
        refs = [weakref.ref(b), weakref.ref(s)]
        self.assertIs(refs[0](), b)
        b.Play()
        s.Play(True)
        self.assertGreater(peak(render(100)[0]), 0)
        del b, s
        self.assertEqual([r() for r in refs], [None, None])
        self.assertEqual(BfTest.AudioStreamsPlaying(), 0)
        self.assertEqual(peak(render(2000)[0]), 0)

    def test_free_then_play_is_silent_and_policies_are_accepted(self):
        b = DSound.BuffMake("Click", 2)
        b.Free()
        b.Free()
        b.Play()
        self.assertEqual(peak(render(1000)[0]), 0)
        self.assertIsNone(DSound.ReUsePolSet(DSound.ReUseNone))
        self.assertIsNone(DSound.Pause(1))
        c = DSound.BuffMake("Click", 2)
        c.Play(1.0, DSound.ReUseDef)
        c.PlayPanF(1.0, 0.0, 1.0, 7)
        left, right = render(100)
        self.assertGreater(peak(left), peak(right))


bftest.run(globals())
