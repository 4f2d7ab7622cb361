"""The screens around the play: level select, game over and high scores
(with the name entry of a new high score)."""
import App
import DDraw

import Field
import Game
import Levels
import Records
import Res
import Scene
from Text import T

COLS = 5
MAP = 75                      # the side of a level's map, in pixels
MAP_TILES = {"#": "wall", ".": "earth", "o": "boulder", "*": "gem_0", "P": "pelk_0", "E": "exit_shut",
             "<": "mite_0", ">": "mite_0", "^": "mite_0", "v": "mite_0", "~": "water_0", "%": "machine_0"}


def level_map(level):
    """A small picture of a level's start: its tiles drawn scaled down into a
    render target, once (the level's longer side fills the page); the page
    then draws like any other."""
    page = DDraw.TargetPageNew(MAP, MAP)
    side = max(level.width, level.height) * Field.CELL
    scale = MAP / side
    w, h = level.width * Field.CELL, level.height * Field.CELL
    left, top = (side - w) / 2, (side - h) / 2
    DDraw.TargetBegin(page)
    DDraw.TransUScale(scale, False, True)
    Res.tiles.TileOutXY(Res.frame("floor"), left, top, left + w, top + h)
    for y, row in enumerate(level.rows):
        for x, ch in enumerate(row):
            name = MAP_TILES.get(ch)
            if name is not None:
                Res.tiles.AnimOut(Res.frame(name), left + x * Field.CELL, top + y * Field.CELL, DDraw.OModeAlpha)
    DDraw.TransPop()
    DDraw.TargetEnd()
    return page


class LevelSelectScene(Scene.Scene):
    """The levels reached so far, five a row, each with its map and best time."""

    def __init__(self):
        self.count = Levels.count()
        self.reached = min(self.count, Records.reached())
        self.sel = self.reached - 1
        self.levels = [Levels.load(n + 1) for n in range(self.count)]
        self.titles = [level.title() for level in self.levels]
        self.best = [Records.time_best(n + 1) for n in range(self.count)]
        self.maps = {}            # level index: its map page, made on first show

    def _cell(self, i):
        return 130 + (i % COLS) * 135, 170 + (i // COLS) * 130

    def _at(self, x, y):
        for i in range(self.count):
            cx, cy = self._cell(i)
            if abs(x - cx) < 60 and abs(y - cy) < 55:
                return i
        return None

    def _map(self, i):
        page = self.maps.get(i)
        if page is None:
            page = self.maps[i] = level_map(self.levels[i])
        return page

    def _go(self):
        Game.new_game(self.sel + 1)

    def render(self):
        Res.title_back.RectOut(0, 0, 800, 600, 0, 0, DDraw.OModeCopy)
        Res.text(Res.menu_font, T("StrLevels"), 400, 70, Res.GOLD)
        for i in range(self.count):
            cx, cy = self._cell(i)
            open_ = i < self.reached
            Res.panel(cx - 60, cy - 55, cx + 60, cy + 55, 0xE0 if i == self.sel else 0x90)
            colour = Res.GOLD if i == self.sel else (Res.WHITE if open_ else Res.DIM)
            if open_:
                self._map(i).RectOut(cx - MAP // 2, cy - 50, cx - MAP // 2 + MAP, cy - 50 + MAP, 0, 0,
                                     DDraw.OModeAlpha)
                Res.text(Res.hud_font, str(i + 1), cx - 52, cy - 30, colour, "left")
                best = self.best[i]
                if best is not None:
                    Res.text(Res.small_font, "%.1f s" % (best[0] * Field.TICK_MS / 1000.0), cx, cy + 45, Res.GREEN)
            else:
                Res.text(Res.menu_font, str(i + 1), cx, cy - 10, colour)
                Res.text(Res.small_font, T("StrLocked"), cx, cy + 22, Res.DIM)
        if self.reached:
            cx, cy = self._cell(self.sel)
            DDraw.PolyOut(((cx - 57, cy - 52), (cx + 57, cy - 52), (cx + 57, cy + 52), (cx - 57, cy + 52)),
                          Res.GOLD, 2, DDraw.FModeAlpha)
        Res.panel(100, 440, 700, 490, 0xB0)
        Res.text(Res.text_font, self.titles[self.sel], 400, 471, Res.PALE)
        Res.text(Res.small_font, T("StrLevelsHelp"), 400, 584, Res.DIM)

    def _act(self, action):
        if action == Scene.BACK:
            Game.title()
            return
        if action == Scene.OK:
            self._go()
            return
        step = {Scene.LEFT: -1, Scene.RIGHT: 1, Scene.UP: -COLS, Scene.DOWN: COLS}.get(action, 0)
        if step and 0 <= self.sel + step < self.reached:
            self.sel += step
            Res.play("Menu")

    def key(self, vkey, down):
        if down:
            self._act(Scene.nav_key(vkey))

    def joystick(self, key, down):
        if down:
            self._act(Scene.nav_joy(key))

    def move(self, x, y):
        i = self._at(x, y)
        if i is not None and i < self.reached:
            self.sel = i

    def button(self, x, y, button, down):
        i = self._at(x, y)
        if down and i is not None and i < self.reached:
            self.sel = i
            self._go()
        elif down and button == 1:
            Game.title()


class GameOverScene(Scene.Scene):
    """The end of a game, lost or won; then the high-score table."""

    def __init__(self, won):
        self.won = won
        self.frames = 0

    def start(self):
        Res.music(None)
        Res.play("Complete" if self.won else "Death", 1.0 if self.won else 0.7)

    def update(self, step):
        self.frames += 1
        if self.frames > 240:
            self._on()

    def _on(self):
        if self.frames < 30:
            return
        score = App.HScoreScoreGet()
        Game.switch(ScoresScene(Records.score_enter(score)))

    def render(self):
        Res.title_back.RectOut(0, 0, 800, 600, 0, 0, DDraw.OModeCopy)
        Res.panel(160, 200, 640, 400)
        Res.text(Res.title_font if not self.won else Res.menu_font, T("StrWon" if self.won else "StrGameOver"),
                 400, 300 if not self.won else 270, Res.GOLD if self.won else Res.RED)
        Res.text(Res.text_font, T("StrDoneScore") % App.HScoreScoreGet(), 400, 360, Res.WHITE)

    def key(self, vkey, down):
        if down:
            self._on()

    def button(self, x, y, button, down):
        if down:
            self._on()

    def joystick(self, key, down):
        if down:
            self._on()


class ScoresScene(Scene.Scene):
    """The high-score table. With a place, the player types a name first:
    typed text (App.CtrlTextStart/CtrlTextGet), so accents from dead keys,
    compose sequences and input methods arrive as the letters the player
    sees, in any script the fonts draw; Backspace deletes, Enter, a click
    or a pad's A keeps the name."""

    def __init__(self, place=None):
        self.place = place
        self.name = None
        self.frames = 0
        if place is not None:
            self.name = App.HScoreNameGet(Records.ROW, place)

    def start(self):
        Res.music("Title")
        if self.name is not None:
            App.CtrlTextStart()

    def update(self, step):
        self.frames += 1
        if self.name is not None:
            self._type(App.CtrlTextGet())

    def _type(self, typed):
        """Adds typed letters to the name while the table keeps them all;
        control characters (a pasted line break, a tab) are left out."""
        for ch in typed:
            if ch.isprintable() and Records.name_fits(self.name + ch):
                self.name += ch

    def _keep(self):
        App.CtrlTextStop()
        Records.score_name(self.place, self.name.strip())
        print("Pelk: %s entered the table at place %d" % (self.name.strip() or Records.DEFAULT_NAME, self.place + 1))
        self.name = None

    def render(self):
        Res.title_back.RectOut(0, 0, 800, 600, 0, 0, DDraw.OModeCopy)
        Res.panel(170, 40, 630, 560)
        Res.text(Res.menu_font, T("StrScores"), 400, 90, Res.GOLD)
        for i, (name, score) in enumerate(Records.scores()):
            y = 140 + i * 36
            colour = Res.GOLD if i == self.place else Res.WHITE
            if self.name is not None and i == self.place:
                name = self.name + ("_" if (self.frames // 20) % 2 == 0 else " ")
            Res.text(Res.hud_font, "%d." % (i + 1), 250, y, colour, "right")
            Res.text(Res.hud_font, name, 270, y, colour, "left")
            Res.text(Res.hud_font, str(score), 560, y, colour, "right")
        hint = "StrEnterName" if self.name is not None else "StrBack"
        Res.text(Res.small_font, T(hint), 400, 540, Res.DIM)

    def key(self, vkey, down):
        if not down:
            return
        if self.name is None:
            if Scene.nav_key(vkey) in (Scene.OK, Scene.BACK):
                Game.title()
            return
        if vkey in (App.VK_RETURN, App.VK_ESCAPE):
            self._keep()
        elif vkey == App.VK_BACK:
            self.name = self.name[:-1]

    def joystick(self, key, down):
        if down and Scene.nav_joy(key) in (Scene.OK, Scene.BACK):
            if self.name is not None:
                self._keep()
            else:
                Game.title()

    def button(self, x, y, button, down):
        if down:
            if self.name is not None:
                self._keep()
            else:
                Game.title()

    def stop(self):
        if self.name is not None:
            self._keep()
