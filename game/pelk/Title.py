"""The title screen: the game's name, Pelk himself, the main menu, and the
name of the gamepad when one is connected. Left alone for 20 seconds it
starts the attract mode, which replays the levels' recorded solutions until
the player comes back."""
import math

import App
import DDraw

import Game
import Levels
import Menu
import Pads
import Records
import Res
import Scene
import Text
from Text import T

ATTRACT_MS = 20000


class TitleScene(Scene.Scene):
    def __init__(self):
        self.idle = 0
        self.frames = 0
        self.menu = Menu.Menu([
            (lambda: T("StrPlay"), lambda: Game.new_game(1)),
            (lambda: T("StrContinue") % self._last(), lambda: Game.new_game(self._last()), lambda: self._last() > 1),
            (lambda: T("StrLevels"), self._levels),
            (lambda: T("StrScores"), self._scores),
            (lambda: T("StrSettings"), lambda: App.CycleReStart(App.ReStartModeCfg)),
            (lambda: T("StrLanguage"), Text.select_next),
            (lambda: T("StrQuit"), App.CycleStop),
        ], 400, 250, 380)

    def _last(self):
        return max(1, min(Levels.count(), App.RCfgIntGet("LevelLast", 1), Records.reached()))

    def _levels(self):
        import Screens
        Game.switch(Screens.LevelSelectScene())

    def _scores(self):
        import Screens
        Game.switch(Screens.ScoresScene())

    def start(self):
        Res.music("Title")

    def update(self, step):
        self.frames += 1
        self.idle += step
        if self.idle >= ATTRACT_MS and Levels.count():
            print("Pelk: attract mode")
            Game.switch(__import__("Play").PlayScene(1, "attract"))

    def render(self):
        Res.title_back.RectOut(0, 0, 800, 600, 0, 0, DDraw.OModeCopy)
        t = self.frames
        # The title, and Pelk bouncing beside it, drawn three times his size.
        Res.text(Res.title_font, "Pelk", 400, 150, Res.GOLD)
        bounce = abs(math.sin(t * 0.06)) * 14
        DDraw.TransUScaleBased(3.0, 600, 112, False, True)
        Res.tiles.AnimOut(Res.frame("pelk_%d" % (2 if t % 150 < 8 else 0)), 584, int(96 - bounce), DDraw.OModeAlpha)
        DDraw.TransPop()
        DDraw.TransUScaleBased(2.0, 200, 100, False, True)
        Res.tiles.AnimOut(Res.frame("gem_%d" % ((t // 6) % 6)), 184, 84, DDraw.OModeAlpha)
        DDraw.TransPop()
        Res.text(Res.text_font, T("StrTagline"), 400, 188, Res.PALE)
        self.menu.render()
        pad = Pads.name()
        if pad is not None:
            Res.text(Res.small_font, T("StrPadName") % pad, 400, 562, Res.GREEN)
        Res.text(Res.small_font, T("StrTitleHelp"), 400, 584, Res.DIM)

    def _touch(self):
        self.idle = 0

    def key(self, vkey, down):
        if not down:
            return
        self._touch()
        action = Scene.nav_key(vkey)
        if action == Scene.BACK:
            App.CycleStop()
        elif action:
            self.menu.act(action)

    def joystick(self, key, down):
        if down:
            self._touch()
            action = Scene.nav_joy(key)
            if action:
                self.menu.act(action)

    def pad(self, pad, event, index, value):
        """A pad's Start runs the chosen item, like A (which arrives as the
        joystick's button 1)."""
        if Pads.is_start(event, index, value):
            self._touch()
            self.menu.act(Scene.OK)

    def move(self, x, y):
        self._touch()
        self.menu.move(x, y)

    def button(self, x, y, button, down):
        self._touch()
        self.menu.button(x, y, button, down)
