"""SIGINT under the SDL backend with its window open: SDL must not turn it
into a quit event (the cycle would just end); the engine ends the game
through its shutdown, so CycleRun raises SystemExit before the next frame."""
import os
import signal
import sys

import App

assert App.GfxInit(0), "no window"
frames = 0


def update(step):
    global frames
    frames += 1
    # The first frame: without a window manager the window never becomes
    # active, and an inactive window runs frames only as messages come.
    if frames == 1:
        os.kill(os.getpid(), signal.SIGINT)
    if frames == 50:
        App.CycleStop()


ended = "returned"
try:
    App.CycleRun(update, lambda: None)
except SystemExit:
    ended = "SystemExit"
print("cycle ended by %s after %d frames" % (ended, frames))
print("BFTEST RESULT: " + ("OK" if ended == "SystemExit" and frames <= 2 else "FAILED"))
sys.stdout.flush()
