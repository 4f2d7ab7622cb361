# The feature tour's entry module: the engine's former demo, kept as a
# script test (its title, world level and score screen are checked by the
# unit tests DemoTitle, DemoWorld, DemoScores and DevLoop against the
# storage built from this folder). Run as the script test it plays a few
# seconds headless and reports whether every part ran without an error.
import os
import sys

import App
import DemoClock
import DemoSettings
import DemoIntro
import DemoOrbit
import DemoScores
import DemoSound
import DemoSwarm
import DemoText
import DemoTitle
import DemoWorld

print("Brackenfold demo:", DemoText.Greeting(), "sys.argv =", sys.argv)

DEBUG_INPUT = os.environ.get("BRACKENFOLD_DEBUG_INPUT") == "1"
_errors = []


def _counted(handler):
    """The handler, with every exception it raises printed and counted."""
    def run(*args):
        try:
            return handler(*args)
        except Exception:
            import traceback
            traceback.print_exc()
            _errors.append(handler.__name__)
    return run


def update(step):
    DemoSwarm.update()
    DemoSettings.update(step)
    DemoClock.update()
    DemoWorld.update()


def render():
    DemoTitle.render()
    DemoSwarm.render()
    DemoSettings.render()
    DemoOrbit.render()
    DemoIntro.render()
    DemoScores.render()
    DemoWorld.render()


def on_key(vkey, down):
    if DemoScores.on_key(vkey, down):
        return
    if DemoWorld.on_key(vkey, down):
        return
    DemoSound.on_key(vkey, down)
    DemoSettings.on_key(vkey, down)
    DemoIntro.on_key(vkey, down)
    if DEBUG_INPUT:
        print("key %d %s (%s)" % (vkey, "down" if down else "up", App.CtrlVKeyNameGet(vkey)))
    if vkey == App.VK_ESCAPE and down:
        App.CycleStop()


def on_button(x, y, button, down):
    DemoSwarm.on_button(x, y, button, down)
    if DEBUG_INPUT:
        print("button %d %s at (%d, %d)" % (button, "down" if down else "up", x, y))


def on_move(x, y):
    if DEBUG_INPUT:
        print("mouse at (%d, %d)" % (x, y))


def on_joystick(key, down):
    if DEBUG_INPUT:
        print("joystick key %d %s" % (key, "down" if down else "up"))


# Escape stops the cycle; so does the window's close button. Either way the
# demo ends.
if App.GfxInit(0):
    DemoSound.start()
    DemoTitle.start()
    DemoSettings.start()
    DemoSwarm.start()
    DemoOrbit.start()
    DemoIntro.start()
    DemoScores.start()
    DemoClock.start()
    DemoWorld.start()
    App.CycleRun(_counted(update), _counted(render), _counted(on_key), on_button, on_move, on_joystick)
    DemoWorld.stop()
    DemoScores.stop()
    DemoIntro.stop()
    DemoOrbit.stop()
    DemoSwarm.stop()
    DemoSettings.stop()
    DemoTitle.stop()
    DemoSound.stop()
    App.GfxFInit()
else:
    print("Brackenfold demo: the window could not be opened")
print("Brackenfold demo: goodbye")
if os.environ.get("BF_TOUR_SELFTEST") == "1":
    # The cycle ended by the frame limit; errors in handlers were counted.
    print("BFTEST RESULT: " + ("OK" if not _errors else "FAILED"))
