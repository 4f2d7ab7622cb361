"""Playing a level: the field, its head-up display, pause, and what follows
the level (the next level, another try, game over).

The field runs in fixed ticks (Field.TICK_MS): each frame runs as many ticks
as the frame's time holds, so the game plays at the same speed at any frame
rate, and a run in virtual time (BRACKENFOLD_FRAME_MS=16) is one tick a
frame, the same every time.

Where commands come from:
- a player: arrow keys or the keys bound in the settings (Left, Right, Up,
  Down; Fire 1 and Fire 2 turn the world left and right, as do Q and E) or
  the joystick or gamepad (its directions; buttons 1 and 2, a pad's A and
  B, turn; a pad's Start pauses, and the pad rumbles when Pelk is hit);
- a recorded solution (Replay): the attract mode and the level tests.
Whatever the player does is recorded in the same form (Recorder); a
finished level's recording is saved as Recordings/LevelNN.sol in the shared
data folder, ready to become the level's solution."""
import math
import os

import App
import DDraw
import GameBase

import Field
import Game
import Levels
import Pads
import Records
import Res
import Scene
from Text import T

START_LIVES = 3
TURN_KEYS = {ord("Q"): Field.TURN_LEFT, ord("E"): Field.TURN_RIGHT}
ARROWS = {App.VK_LEFT: "L", App.VK_RIGHT: "R", App.VK_UP: "U", App.VK_DOWN: "D"}
BINDINGS = ((App.CtrlKeyLeft, App.CtrlJoyLeft, "L"), (App.CtrlKeyRight, App.CtrlJoyRight, "R"),
            (App.CtrlKeyTop, App.CtrlJoyTop, "U"), (App.CtrlKeyBottom, App.CtrlJoyBottom, "D"))
BACKDROP = DDraw.RGB(20, 17, 34)
HUD_BAR = DDraw.RGB(12, 10, 24)
HUD_LINE = DDraw.RGB(60, 52, 88)
MAX_TICKS_A_FRAME = 4         # after a long stall the game slows instead of jumping
TRACE = os.environ.get("PELK_TRACE") == "1"   # prints each replayed command with Pelk's cell
SPOT_TICKS = 60               # the ring that finds Pelk at the start of an attempt


class Replay:
    """Commands from a solution text: L R U D moves, < > turns and W waits,
    each with an optional count (R3 = three moves right, W20 = twenty ticks
    of standing still); ';' starts a comment up to the end of the line."""

    def __init__(self, text):
        self.steps = []
        for line in text.splitlines():
            for word in line.split(";")[0].split():
                cmd, count = word[0], word[1:] or "1"
                if cmd not in "LRUD<>W" or not count.isdigit():
                    raise ValueError("bad solution step '%s'" % word)
                self.steps.extend([cmd] * int(count))
        self.steps.reverse()

    def next(self):
        """The command for a tick in which the player is ready."""
        if not self.steps:
            return None
        cmd = self.steps.pop()
        return None if cmd == "W" else cmd

    def empty(self):
        return not self.steps


class Recorder:
    """Writes down the command of every ready tick, as a solution text."""

    def __init__(self):
        self.words = []
        self._wait = 0

    def add(self, command):
        if command is None:
            self._wait += 1
            return
        if self._wait:
            self.words.append("W%d" % self._wait)
            self._wait = 0
        if self.words and self.words[-1][0] == command:
            last = self.words[-1]
            self.words[-1] = command + str(int(last[1:] or "1") + 1)
        else:
            self.words.append(command)

    def text(self):
        lines, line = [], []
        for word in self.words:
            line.append(word)
            if len(line) == 16:
                lines.append(" ".join(line))
                line = []
        if line:
            lines.append(" ".join(line))
        return "\n".join(lines) + "\n"


class Player:
    """Commands from the keyboard and the joystick: the latest held
    direction, taps shorter than a tick, and turns on key presses."""

    def __init__(self):
        self.held = []            # directions held, latest last
        self.taps = []
        self.turns = []
        self._fire = [False, False]

    def key(self, vkey, down):
        cmd = ARROWS.get(vkey)
        if cmd is not None:
            self._hold(cmd, down)
        elif down and vkey in TURN_KEYS:
            self.turns.append(TURN_KEYS[vkey])

    def joystick(self, key, down):
        cmd = {App.VKJoyLeft: "L", App.VKJoyRight: "R", App.VKJoyTop: "U", App.VKJoyBottom: "D"}.get(key)
        if cmd is not None:
            self._hold(cmd, down)
        elif down and key == App.VKJoyBtn1:
            self.turns.append(Field.TURN_LEFT)
        elif down and key == App.VKJoyBtn2:
            self.turns.append(Field.TURN_RIGHT)

    def _hold(self, cmd, down):
        if cmd in self.held:
            self.held.remove(cmd)
        if down:
            self.held.append(cmd)
            self.taps.append(cmd)

    def _bound(self):
        """Directions held on the keys bound in the settings; Fire 1 and 2 turn."""
        for key, joy, cmd in BINDINGS:
            if App.CtrlKeyCheck(key) or App.CtrlJoyKeyCheck(joy):
                return cmd
        for i, (key, joy) in enumerate(((App.CtrlKeyFire1, App.CtrlJoyFire1), (App.CtrlKeyFire2, App.CtrlJoyFire2))):
            pressed = App.CtrlKeyCheck(key)
            if pressed and not self._fire[i]:
                self.turns.append(Field.TURN_LEFT if i == 0 else Field.TURN_RIGHT)
            self._fire[i] = pressed
        return None

    def next(self):
        bound = self._bound()
        if self.turns:
            return self.turns.pop(0)
        if self.held:
            self.taps.clear()
            return self.held[-1]
        if self.taps:
            return self.taps.pop(0)
        return bound

    def release_all(self):
        self.held.clear()
        self.taps.clear()
        self.turns.clear()


class PlayScene(Scene.Scene):
    """A level in one of three modes: "game" (a player's game with lives,
    going on to the next level), "attract" (the title's demonstration: a
    solution replays until a key, click or joystick button) and "verify"
    (a solution replays once; the result is printed and the game ends)."""

    def __init__(self, number, mode="game"):
        self.number = number
        self.mode = mode
        self.level = Levels.load(number)
        self.parts = GameBase.Parts2D(600)
        self.field = None
        self.paused = False
        self.pause_menu = None
        self.banner = None            # ("StrKey", ticks left) shown over the field
        self.after = None             # ticks until the level's end moves on
        self.acc = 0
        self.input = None
        self.recorder = None
        self.keep = False
        self.done_info = None

    # ---- the attempt

    def start(self):
        Res.music("Play")
        self._attempt()

    def _attempt(self):
        if self.field is not None:
            self.field.free()
        self.parts.FlushAll()
        self.field = Field.Field(self.level, self, self.parts)
        self.recorder = Recorder()
        if self.mode == "game":
            self.input = Player()
        else:
            text = self.level.solution()
            if text is None:
                raise Levels.LevelError("level %d has no solution" % self.number)
            self.input = Replay(text)
        self.banner = (self.level.title(), 100)
        self.spot = SPOT_TICKS
        self.after = None
        if self.mode == "game":
            App.HScoreLvlNew(self.number)
            App.LogLvlStart("level %d" % self.number)

    # ---- what the field tells

    def gem(self, x, y):
        self._points(Field.GEM_POINTS, x, y)

    def mite(self, x, y):
        self._points(Field.MITE_POINTS, x, y)

    def opened(self):
        self.banner = ("StrExitOpen", 90)

    def died(self):
        self.banner = ("StrOuch" if self.field.ticks_left > 0 else "StrTimeUp", 90)
        if self.mode == "game":
            Pads.rumble(0.6, 1.0, 300)
        if self.mode == "verify":
            print("PELK LEVEL %d FAILED: the player died after %d ticks" % (self.number, self.field.ticks))

    def finished(self):
        field = self.field
        self.after = 70
        if self.mode == "verify":
            print("PELK LEVEL %d FINISHED in %d ticks, %d gems, %d s left"
                  % (self.number, field.ticks, field.gems_taken, field.seconds_left()))
        if self.mode != "game":
            return
        bonus = field.seconds_left() * 5 + field.turns_left * 25
        App.HScoreScoreAdd(bonus)
        best = Records.time_add(self.number, field.ticks, App.HScoreScoreGet())
        Records.reach(self.number + 1)
        App.RCfgIntSet("LevelLast", self.number + 1)
        App.LogLvlStop("level %d" % self.number)
        self._save_recording()
        self.done_info = {"bonus": bonus, "best": best, "time": field.ticks * Field.TICK_MS / 1000.0}

    def _points(self, points, x, y):
        if self.mode == "game":
            App.HScoreScoreAdd(points)
        sx, sy = self.field.world.Cell2ScrF(x + 0.5, y + 0.2)
        self.parts.AddText(Res.hud_font, "+%d" % points, 50, sx, sy, fSY=-0.8,
                           ulOMode=DDraw.OModeAlphaAlphaMult, ulColor=255, SColor=((0, 255), (30, 255), (50, 0)))

    def _save_recording(self):
        folder = App.AppPathGetCommon()
        if not folder:
            return
        path = os.path.join(folder, "Recordings")
        try:
            os.makedirs(path, exist_ok=True)
            with open(os.path.join(path, "Level%02d.sol" % self.number), "w") as f:
                f.write("; Level %d, recorded in %d ticks\n" % (self.number, self.field.ticks))
                f.write(self.recorder.text())
        except OSError as e:
            print("Pelk: the recording was not saved (%s)" % e)

    # ---- the frame

    def update(self, step):
        if self.paused:
            return
        self.acc += step
        ticks = 0
        while self.acc >= Field.TICK_MS and ticks < MAX_TICKS_A_FRAME:
            self.acc -= Field.TICK_MS
            ticks += 1
            self._tick()
        if ticks == MAX_TICKS_A_FRAME:
            self.acc = 0

    def _tick(self):
        field = self.field
        command = None
        if field.ready():
            command = self.input.next()
            self.recorder.add(command)
            if TRACE and command is not None:
                p = field.player
                print("tick %d: %s at (%d, %d)" % (field.ticks, command, p.ulCellX, p.ulCellY))
        field.tick(command)
        self.parts.Cycle(1)
        if self.banner is not None:
            self.banner = (self.banner[0], self.banner[1] - 1) if self.banner[1] > 1 else None
        if self.spot:
            self.spot -= 1
        if self.mode == "verify" and field.ready() and self.input.empty() and not field.done:
            if not hasattr(self, "_stuck"):
                self._stuck = 0
            self._stuck += 1
            if self._stuck == 600:
                print("PELK LEVEL %d FAILED: the solution ended before the exit" % self.number)
                App.CycleStop()
        if self.after is not None:
            self.after -= 1
            if self.after <= 0:
                self._level_over()
        elif field.over():
            self._death_over()

    def _level_over(self):
        self.after = None
        if self.mode == "verify":
            App.CycleStop()
        elif self.mode == "attract":
            Game.attract_next(self.number)
        else:
            self.keep = True          # the next scene draws the field behind its box
            Game.switch(LevelDoneScene(self))

    def _death_over(self):
        if self.mode == "verify":
            App.CycleStop()
            return
        if self.mode == "attract":
            Game.attract_next(self.number)
            return
        App.HScoreLifeAdd(-1)
        if App.HScoreLifeGet() > 0:
            self._attempt()
        else:
            Game.switch(Game.game_over_scene(False))

    def render(self):
        # The backdrop: one full-screen fill (the display device turns it into
        # a clear) and the head-up display's bar.
        DDraw.RectFill(0, 0, 800, 600, BACKDROP)
        DDraw.RectFill(0, 0, 800, 46, HUD_BAR)
        DDraw.RectFill(0, 46, 800, 48, HUD_LINE)
        self.field.render()
        self.parts.Render()
        self._spot()
        self._hud()
        if self.banner is not None:
            key, left = self.banner
            text = T(key) if key.startswith("Str") else key
            alpha = min(255, left * 12)
            l, t, r, b = Res.menu_font.TextOutRectGet(text, 400, 582)
            width = max(180, (r - l) // 2 + 24)
            Res.panel(400 - width, 548, 400 + width, 594, min(0xC0, left * 8))
            Res.text(Res.menu_font, text, 400, 582, DDraw.RGBA(255, 214, 96, alpha))
        if self.mode == "attract":
            if (self.field.ticks // 40) % 2 == 0:
                Res.text(Res.menu_font, T("StrDemo"), 400, 96, Res.GOLD)
        if self.paused:
            DDraw.RectFill(0, 0, 800, 600, DDraw.RGBA(0, 0, 0, 0x90), DDraw.FModeAlpha)
            Res.panel(250, 180, 550, 440)
            Res.text(Res.menu_font, T("StrPaused"), 400, 228, Res.GOLD)
            self.pause_menu.render()

    def _spot(self):
        """A gold ring closing in on Pelk as an attempt starts, so the eye
        finds him in a large level."""
        field = self.field
        if not self.spot or field.turn is not None:
            return
        p = field.player
        x, y = field.world.Cell2ScrF(p.ulCellX + 0.5, p.ulCellY + 0.5)
        alpha = min(255, self.spot * 8)
        DDraw.CircleOut(x, y, 20 + self.spot * 1.2, DDraw.RGBA(255, 214, 96, alpha), 3, DDraw.FModeAlpha)

    def _dial(self, x, y, secs):
        """The time left as a pie that empties clockwise from twelve o'clock."""
        whole = max(1, self.level.time)
        part = max(0.0, min(1.0, secs / whole))
        colour = DDraw.RGBA(255, 96, 80, 200) if secs <= 10 else DDraw.RGBA(120, 230, 255, 170)
        DDraw.CircleFillOut(x, y, 10, DDraw.RGBA(0, 0, 0, 140), DDraw.FModeAlpha)
        if part > 0:
            top = -math.pi / 2            # twelve o'clock; angles grow clockwise
            DDraw.ArcFillOut(x, y, 10, top + (1.0 - part) * 2 * math.pi, top + 2 * math.pi, colour, DDraw.FModeAlpha)
        DDraw.CircleOut(x, y, 10, Res.DIM, 1.5, DDraw.FModeAlpha)

    def _hud(self):
        """The bar at the top: the level on the left, then small labels over
        the gems, the time, the turns and the lives, and the score on the right."""
        field, level = self.field, self.level
        Res.text(Res.hud_font, "%d  %s" % (self.number, level.title()), 16, 34, Res.GOLD, "left")
        need = level.gems
        secs = field.seconds_left()
        columns = ((350, "StrGems", "%d/%d" % (field.gems_taken, need),
                    Res.GREEN if field.gems_taken >= need else Res.WHITE),
                   (440, "StrTime", "%d" % secs, Res.RED if secs <= 10 else Res.WHITE),
                   (530, "StrTurns", "%d" % field.turns_left, Res.CYAN))
        for x, label, value, colour in columns:
            Res.text(Res.small_font, T(label), x, 17, Res.DIM)
            Res.text(Res.hud_font, value, x, 40, colour)
        self._dial(476, 31, secs)
        if self.mode == "game":
            Res.text(Res.small_font, T("StrLives"), 640, 17, Res.DIM)
            for i in range(max(0, App.HScoreLifeGet())):
                Res.tiles.AnimOut(Res.frame("pelk_0"), 608 + i * 22, 20, DDraw.OModeAlpha)
            Res.text(Res.small_font, T("StrScore"), 784, 17, Res.DIM, "right")
            Res.text(Res.hud_font, "%d" % App.HScoreScoreGet(), 784, 40, Res.WHITE, "right")

    # ---- input

    def key(self, vkey, down):
        if self.mode == "attract":
            if down:
                Game.title()
            return
        if self.mode == "verify":
            return
        if self.paused:
            if down:
                action = Scene.nav_key(vkey)
                if action == Scene.BACK or vkey == ord("P"):
                    self._resume()
                elif action:
                    self.pause_menu.act(action)
            return
        if down and vkey in (App.VK_ESCAPE, ord("P"), App.VK_PAUSE):
            self._pause()
            return
        self.input.key(vkey, down)

    def joystick(self, key, down):
        if self.mode == "attract":
            if down:
                Game.title()
            return
        if self.mode != "game":
            return
        if self.paused:
            action = Scene.nav_joy(key)
            if down and action:
                self.pause_menu.act(action)
            return
        if down and key == App.VKJoyBtn4:
            self._pause()
            return
        self.input.joystick(key, down)

    def pad(self, pad, event, index, value):
        """A pad's Start pauses and resumes the game; any pad button ends
        the attract mode (its face buttons reach `joystick` too)."""
        if self.mode == "attract" and event == App.PadEventButton and value > 0:
            Game.title()
        elif self.mode == "game" and Pads.is_start(event, index, value):
            if self.paused:
                self._resume()
            else:
                self._pause()

    def button(self, x, y, button, down):
        if self.mode == "attract" and down:
            Game.title()
        elif self.paused:
            self.pause_menu.button(x, y, button, down)

    def move(self, x, y):
        if self.paused:
            self.pause_menu.move(x, y)

    def _pause(self):
        import Menu
        self.paused = True
        self.input.release_all()
        self.pause_menu = Menu.Menu([(lambda: T("StrResume"), self._resume),
                                     (lambda: T("StrRetry"), self._retry),
                                     (lambda: T("StrToTitle"), self._quit)], 400, 290, 280)
        Res.music(None)

    def _resume(self):
        self.paused = False
        Res.music("Play")

    def _retry(self):
        self._resume()
        App.HScoreLifeAdd(-1)
        if App.HScoreLifeGet() > 0:
            self._attempt()
        else:
            Game.switch(Game.game_over_scene(False))

    def _quit(self):
        Game.switch(Game.game_over_scene(False))

    def stop(self):
        if self.keep:
            return
        if self.field is not None:
            self.field.free()
            self.field = None
        self.parts.FlushAll()


class LevelDoneScene(Scene.Scene):
    """The level is done: its time, the bonus, and on to the next one."""

    def __init__(self, play):
        self.play = play
        self.info = play.done_info
        self.frames = 0

    def start(self):
        pass

    def update(self, step):
        self.frames += 1

    def _next(self):
        number = self.play.number + 1
        if number > Levels.count():
            Game.switch(Game.game_over_scene(True))
        else:
            Game.switch(PlayScene(number))

    def render(self):
        self.play.render()
        DDraw.RectFill(0, 0, 800, 600, DDraw.RGBA(0, 0, 0, 0x80), DDraw.FModeAlpha)
        Res.panel(180, 170, 620, 450)
        Res.text(Res.menu_font, T("StrLevelDone"), 400, 222, Res.GOLD)
        info = self.info
        lines = [(T("StrDoneTime") % info["time"], Res.WHITE),
                 (T("StrDoneBonus") % info["bonus"], Res.WHITE),
                 (T("StrDoneScore") % App.HScoreScoreGet(), Res.WHITE)]
        if info["best"]:
            lines.append((T("StrDoneBest"), Res.GREEN))
        for i, (text, colour) in enumerate(lines):
            Res.text(Res.text_font, text, 400, 278 + i * 32, colour)
        if (self.frames // 30) % 2 == 0:
            Res.text(Res.text_font, T("StrPressKey"), 400, 425, Res.DIM)

    def key(self, vkey, down):
        if down and self.frames > 20 and Scene.nav_key(vkey) in (Scene.OK, Scene.BACK):
            self._next()

    def button(self, x, y, button, down):
        if down and self.frames > 20:
            self._next()

    def joystick(self, key, down):
        if down and self.frames > 20 and Scene.nav_joy(key) == Scene.OK:
            self._next()

    def stop(self):
        self.play.keep = False
        self.play.stop()
