"""Restarts with sounds playing: every pass opens the device, leaves buffers,
streams and modules alive at the end of the pass, and the next pass starts
with fresh types and a fresh device. The process must not grow."""
import os

import App
import BfTest
import DSound
import SoundMod

passes = int(os.environ["BF_RESTART_PASSES"])
state = os.path.join(os.environ["BF_TEST_TMP"], "sound_restart.state")


def rss_kib():
    with open("/proc/self/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


count, baseline = 0, 0
if os.path.exists(state):
    with open(state) as f:
        count, baseline = [int(x) for x in f.read().split()]
count += 1
if count == 5:
    baseline = rss_kib()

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

if count < passes:
    with open(state, "w") as f:
        f.write("%d %d" % (count, baseline))
    App.CycleReStart(App.ReStartModeReStart)
else:
    growth = rss_kib() - baseline
    print("sound restart passes: %d, resident growth since pass 5: %d KiB" % (count, growth))
    print("BFTEST RESULT: " + ("OK" if growth < 8192 else "FAILED"))
