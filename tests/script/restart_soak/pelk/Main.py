"""A restart soak: 100 passes, each with a fresh interpreter and every
device open (the window, sound with an Ogg stream and a tracker module
playing) for a few frames. The resident size is taken at the end of every
pass; after pass 5 it must stay flat (allocator slack, no per-pass leak)."""
import os

import App
import BfTest
import DSound
import SoundMod
import bftest

run = bftest.RestartRun("restart soak")
sizes_file = os.path.join(os.environ["BF_TEST_TMP"], "restart soak.sizes")

assert App.GfxInit(0), "no window"
App.SndInit()
music = DSound.StreamMake("Music")
music.Play(True)
song = SoundMod.ModType("Song")
song.Start()

frames = 0


def update(step):
    global frames
    frames += 1
    if frames == 4:
        App.CycleStop()


App.CycleRun(update, lambda: None)
assert BfTest.AudioStreamsPlaying() == 2, "the stream and the module stopped"

with open(sizes_file, "a") as f:
    f.write("%d\n" % bftest.resident_kib())
if run.count < run.passes:
    run.finish()
else:
    with open(sizes_file) as f:
        sizes = [int(x) for x in f.read().split()]
    growth = max(sizes[4:]) - sizes[4]
    print("restart soak: resident KiB at passes 5, 25, 50, 75, 100:",
          [sizes[i - 1] for i in (5, 25, 50, 75, 100)])
    print("restart soak: passes: %d, largest growth over pass 5: %d KiB" % (len(sizes), growth))
    # Flat: no pass after the fifth is more than a little above it.
    print("BFTEST RESULT: " + ("OK" if len(sizes) == run.passes and growth < 4096 else "FAILED"))
