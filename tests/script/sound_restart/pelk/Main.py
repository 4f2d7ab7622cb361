"""Restarts with sounds playing: every pass opens the device, leaves buffers,
streams and modules alive at the end of the pass, and the next pass starts
with fresh types and a fresh device. The process must not grow."""
import App
import BfTest
import DSound
import SoundMod
import bftest

run = bftest.RestartRun("sound restart")
count = run.count

App.SndInit()
assert BfTest.AudioStreamsPlaying() == 0, "a stream survived the restart"
click = DSound.BuffMake("Click", 2)
click.Play()
music = DSound.StreamMake("Music")
music.Play(True)
song = SoundMod.ModType("Song")
song.Start()


BfTest.AudioRender(5000)
assert BfTest.AudioStreamsPlaying() == 2
if count % 2:
    App.SndFInit()  # half the passes close the device themselves

run.finish()
