"""Pelk: a digger puzzle on a tile world. The engine imports this module
from the game's storage (pelk.stg, or the folder pelk/ while developing).

Main opens the window and the sound, loads the art, picks the language of
the last run, and hands the scene switcher (Scene.py) to the frame loop.
Everything else happens in scenes: Title.py (the menu and the attract
mode), Play.py (a level), Screens.py (level select, game over, high
scores); Field.py holds the rules of the game itself.

For tests, recordings and benchmarks, four environment variables start elsewhere:
PELK_LEVEL=N starts a game at level N, PELK_VERIFY=N replays level N's
recorded solution once and ends, printing whether it finished the level,
PELK_LANG=Deu picks a language without remembering it, and PELK_BENCH=1
prints frame times at the end (Bench.py)."""
import os

import App

import Game
import Levels
import Records
import Res
import Text


def main():
    if not App.GfxInit(0):
        print("Pelk: the window could not be opened")
        return
    Text.select_saved()
    Res.load()
    Records.start()
    try:
        verify = int(os.environ.get("PELK_VERIFY", "0"))
        level = int(os.environ.get("PELK_LEVEL", "0"))
        if verify:
            import Play
            Game.switch(Play.PlayScene(verify, "verify"))
        elif level:
            Game.new_game(max(1, min(level, Levels.count())))
        else:
            Game.title()
        s = Game.switcher
        App.PadHandlerSet(s.pad)
        if os.environ.get("PELK_BENCH") == "1":
            import Bench
            timing = Bench.FrameTimes(s)
            App.CycleRun(timing.update, timing.render, s.key, s.button, s.move, s.joystick)
            timing.report()
        else:
            App.CycleRun(s.update, s.render, s.key, s.button, s.move, s.joystick)
        s.stop()
        App.PadHandlerSet(None)
    finally:
        Records.stop()
        Res.free()
        App.GfxFInit()


main()
