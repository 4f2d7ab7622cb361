"""The playing field: a level on a tile world (GameBase.WorldListType) and
the rules of Pelk.

Everything stands on a cell and glides from cell to cell. Boulders and gems
fall and roll off round things through the world's fall and slide check
(WEvOnFall / WEvOnSlide handlers start their glides); a thing that falls
onto the player or a mite kills it. The player digs earth, collects gems,
pushes boulders sideways and leaves through the exit once it opens. Mites
crawl along walls keeping them on their left. The whole world can turn a
quarter left or right a few times a level; gravity stays down on the screen,
so everything falls anew.

The field advances in ticks of TICK_MS: one time unit of the world a tick,
so speeds are in cells a tick. `tick(command)` takes the player's command
for the tick (a direction, a turn, or None) whenever `ready()` says the
player can act; the play scene decides where commands come from (keys, a
joystick or a recorded solution)."""
import math

import DDraw
import GameBase
from GameBase import AmbSndListType, DirBottom, DirLast, DirLeft, DirRight, DirTop, WorldBaseType, WorldListType

import Res

TICK_MS = 16
CELL = 32
AREA = (0, 52, 800, 544)      # the screen rectangle levels are centred in
LOCK_MS = 64                  # a cell something left takes nothing falling for this long

# Masks: what a thing is. Everything but the player's ghost blocks falling;
# boulders and gems are round (things roll off them).
WALL, EARTH, BOULDER, GEM, PLAYER, MITE, EXIT, ROUND = 1, 2, 4, 8, 16, 32, 64, 128
BLOCK = WALL | EARTH | BOULDER | GEM | PLAYER | MITE | EXIT

WALK = 0.125                  # cells a tick: 8 ticks a cell
FALL = 0.125
CRAWL = 0.0625
TURN_TICKS = 30               # a quarter turn
DEATH_TICKS = 90              # from a death to the end of the attempt

# Commands.
MOVES = {"L": DirLeft, "U": DirTop, "R": DirRight, "D": DirBottom}
TURN_LEFT, TURN_RIGHT = "<", ">"

GEM_POINTS, MITE_POINTS = 10, 50


class Thing(WorldBaseType):
    """A thing of the level: `kind` names it, its mask says what it is."""

    def __init__(self, kind, mask, frames, speed=0.0):
        super().__init__()
        self.kind = kind
        self.ulCMask = mask
        self.APage = Res.tiles
        self.AInds = frames
        self.fASpeed = speed
        self.RPass = 0 if mask & (WALL | EARTH | EXIT) else 2
        self.falling = False
        self.heading = DirLeft


class Field:
    """One attempt at a level. `events` receives what happens, as method
    calls: gem(), mite(), died(), finished(), opened()."""

    def __init__(self, level, events, parts):
        self.level = level
        self.events = events
        self.parts = parts               # the play scene's screen particles (Parts2D)
        self.gems_taken = 0
        self.turns_left = level.turns
        self.ticks = 0
        self.ticks_left = level.time * 1000 // TICK_MS
        self.turn = None                 # while turning: {"angle", "speed"}
        self.dead_ticks = None           # ticks since the player died
        self.done = False
        self.exiting = False
        self.exit_open = False
        self._build()

    # ---- building

    def _build(self):
        level = self.level
        self.world = world = WorldListType(level.width, level.height, float(CELL), float(CELL), 0.0, 0.0,
                                           LOCK_MS, BLOCK, BLOCK, ROUND, 0, WALL | EARTH | BOULDER | GEM, 0, 200, 0.2, 0.5)
        self.amb = AmbSndListType()
        drips = self.amb.Add(_ambient, Res.sound("Drip"), 1500, 4000, 2, 5.0)
        hums = self.amb.Add(_ambient, Res.sound("Hum"), 2500, 5000, 1, 4.0)
        self.gem_anim = Res.anim("gem", 6)
        self.exit_open_anim = Res.anim("exit_open", 2)
        self.dust_anim = Res.anim("dust", 4)
        self.spark_anim = Res.anim("spark", 4)
        self.ember_anim = Res.anim("ember", 4)
        self.fallers, self.mites = [], []
        self.falling = []                # the fallers whose fall has not ended yet
        self.player = self.exit = None
        for y, row in enumerate(level.rows):
            for x, ch in enumerate(row):
                thing = self._make(ch, x, y)
                if thing is None:
                    continue
                if ch == "~":
                    thing.AmbSnd = drips
                elif ch == "%":
                    thing.AmbSnd = hums
                world.ObjAdd(thing, x, y, 0.0, 0.0, 1)
        world.ListSpatalPump()
        self._centre()

    def _make(self, ch, x, y):
        if ch == "#":
            return Thing("wall", WALL, Res.frame("wall"))
        if ch == ".":
            return Thing("earth", EARTH, Res.frame("earth"))
        if ch in "o*":
            if ch == "o":
                thing = Thing("boulder", BOULDER | ROUND, Res.frame("boulder"))
            else:
                thing = self._gem()
            self._can_fall(thing)
            return thing
        if ch == "P":
            self.player = Thing("player", PLAYER, Res.anim("pelk", 4), 0.04)
            self.player.RPass = 3
            return self.player
        if ch == "E":
            self.exit = Thing("exit", EXIT, Res.frame("exit_shut"))
            return self.exit
        if ch in "<>^v":
            mite = Thing("mite", MITE, Res.anim("mite", 4), 0.2)
            mite.heading = {"<": DirLeft, "^": DirTop, ">": DirRight, "v": DirBottom}[ch]
            mite.RPass = 3
            self.mites.append(mite)
            return mite
        if ch == "~":
            return Thing("water", WALL, Res.anim("water", 2), 0.03)
        if ch == "%":
            return Thing("machine", WALL, Res.anim("machine", 2), 0.08)
        return None

    def _gem(self):
        gem = Thing("gem", GEM | ROUND, self.gem_anim, 0.12)
        return gem

    def _can_fall(self, thing):
        thing.EvSet(GameBase.WEvOnFall, self._fall)
        thing.EvSet(GameBase.WEvOnSlide, self._slide)
        self.fallers.append(thing)

    def _centre(self):
        """Puts the grid in the middle of the play area (again after a turn)."""
        world = self.world
        left, top, right, bottom = AREA
        world.lScrX = left + (right - left - world.ulSizeX * CELL) // 2
        world.lScrY = top + (bottom - top - world.ulSizeY * CELL) // 2

    # ---- falling and rolling (called by the world's fall and slide check)

    def _fall(self, thing):
        self.world.ObjMoveDir(thing, FALL, self.world.ulDirBottom)
        if not thing.falling:
            thing.falling = True
            self.falling.append(thing)

    def _slide(self, thing, side1, side2):
        self.world.ObjMoveDir(thing, FALL, side1 if side1 != DirLast else side2)
        thing.falling = False

    def _landings(self):
        """A falling thing that has come to rest hits what is below it: the
        player or a mite dies, anything else stops the fall."""
        world = self.world
        still = []
        for thing in dict.fromkeys(self.falling):     # once each, in order
            if thing.StateIsKilled() or not thing.falling:
                thing.falling = False
                continue
            if not thing.MoveIsNo():
                still.append(thing)
                continue
            below = world.CellByDir(thing, world.ulDirBottom)
            if not world.CellIsOkCheck(below):
                thing.falling = False
                continue
            victim = world.CellObjGet(below, PLAYER | MITE)
            if victim is self.player and self.dead_ticks is None:
                self._die()
                thing.falling = False
            elif victim is not None and victim.kind == "mite":
                self._squash(victim)
                thing.falling = False
            elif world.CellObjCheck(below, BLOCK):
                thing.falling = False
                if thing.kind == "boulder":
                    Res.play("Land")
                    x, y = thing.ulCellX + 0.5, thing.ulCellY + 0.9
                    for side in (-1, 1):
                        world.PartAddSeq(Res.tiles, self.dust_anim, 0.2, x, y, fSX=side * 0.03, fSY=-0.01,
                                         fGravity=0.002)
                else:
                    Res.play("Gem", 0.8)
            if thing.falling:
                still.append(thing)
        self.falling = still

    def _squash(self, mite):
        """A mite crushed by a falling thing turns into a gem."""
        world = self.world
        x, y = mite.ulCellX, mite.ulCellY
        mite.StateKill()
        self.mites.remove(mite)
        world.ListSpatalPump()
        gem = self._gem()
        self._can_fall(gem)
        world.ObjAdd(gem, x, y, 0.0, 0.0, 1)
        world.ListSpatalPump()
        self._burst(x, y, self.ember_anim, 10)
        Res.play("Death", 1.6)
        self.events.mite(x, y)

    # ---- the player

    def ready(self):
        """True when the player can act this tick."""
        return (self.dead_ticks is None and not self.done and not self.exiting and self.turn is None
                and self.player.MoveIsNo())

    def _enter(self, direction):
        """Moves the player one cell in `direction` when the rules allow:
        into empty cells, through earth, onto resting gems, pushing a resting
        boulder sideways into an empty cell, into the open exit."""
        world, player = self.world, self.player
        target = world.CellByDir(player, direction)
        if not world.CellIsOkCheck(target):
            return False
        thing = world.CellObjGet(target, BLOCK)
        if thing is None:
            world.ObjMoveDir(player, WALK, direction)
            return True
        if thing.kind == "earth":
            thing.StateKill()
            world.ListSpatalPump()
            world.ObjMoveDir(player, WALK, direction)
            tx, ty = target
            for i in range(5):
                world.PartAddSeq(Res.tiles, self.dust_anim, 0.15, tx + 0.5, ty + 0.5,
                                 fR=0.1, fD=i * 1.2566 + 0.3, fSR=0.02, fGravity=0.003)
            Res.play("Dig")
            return True
        if thing.kind == "gem" and thing.MoveIsNo():
            thing.StateKill()
            world.ListSpatalPump()
            world.ObjMoveDir(player, WALK, direction)
            self.gems_taken += 1
            self._burst(target[0], target[1], self.spark_anim, 8)
            Res.play("Gem")
            self.events.gem(target[0], target[1])
            if not self.exit_open and self.gems_taken >= self.level.gems:
                self._open_exit()
            return True
        if thing.kind == "boulder" and direction in (DirLeft, DirRight) and thing.MoveIsNo():
            beyond = world.CellByDir(target, direction)
            if world.CellIsOkCheck(beyond) and not world.CellObjCheck(beyond, BLOCK):
                world.ObjMoveDir(thing, WALK, direction)
                world.ObjMoveDir(player, WALK, direction)
                Res.play("Push")
                return True
            return False
        if thing.kind == "exit" and self.exit_open:
            world.ObjMoveDir(player, WALK, direction)
            self.exiting = True
            return True
        return False

    def _open_exit(self):
        self.exit_open = True
        self.exit.AInds, self.exit.fASpeed = self.exit_open_anim, 0.08
        self._burst(self.exit.ulCellX, self.exit.ulCellY, self.spark_anim, 12)
        Res.play("Open")
        self.events.opened()

    def _die(self):
        player = self.player
        self.dead_ticks = 0
        self._burst(player.CoordXGet(), player.CoordYGet(), self.ember_anim, 16)
        player.StateHide()
        Res.play("Death")
        self.events.died()

    def _burst(self, x, y, anim, count):
        """Screen particles flying out from the middle of cell (x, y)."""
        sx, sy = self.world.Cell2ScrF(x + 0.5, y + 0.5)
        for i in range(count):
            a = 2 * math.pi * i / count
            speed = 1.2 + (i % 3) * 0.6
            self.parts.AddSeq(Res.tiles, anim, 5, sx, sy, math.cos(a) * speed, math.sin(a) * speed,
                              SRotA=0.15, ulOMode=DDraw.OModeAlpha)

    # ---- turning

    def turn_start(self, clockwise):
        if self.turns_left <= 0 or self.turn is not None:
            return False
        world = self.world
        speed = (math.pi / 2) / TURN_TICKS * (1 if clockwise else -1)
        world.WorldRotStart((world.ulSizeX // 2, world.ulSizeY // 2), speed, self._turned)
        self.turn = {"angle": 0.0, "speed": speed}
        self.turns_left -= 1
        Res.play("Turn")
        return True

    def _turned(self, negative):
        """The grid has turned: gravity stays down on the screen, the mites
        keep crawling the way they did on the screen, the grid is centred."""
        world = self.world
        world.ulDirBottom = DirBottom
        step = 3 if negative else 1
        for mite in self.mites:
            mite.heading = (mite.heading + step) & 3
        for thing in self.falling:
            thing.falling = False
        self.falling = []
        self._centre()
        self.turn = None

    # ---- mites

    def _crawl(self):
        world = self.world
        for mite in self.mites:
            if not mite.MoveIsNo():
                continue
            h = mite.heading
            for d in ((h + 3) & 3, h, (h + 1) & 3, (h + 2) & 3):
                cell = world.CellByDir(mite, d)
                if world.CellIsOkCheck(cell) and not world.CellObjCheck(cell, BLOCK & ~PLAYER):
                    mite.heading = d
                    world.ObjMoveDir(mite, CRAWL, d)
                    break

    def _caught(self):
        """A mite within three quarters of a cell of the player kills it."""
        if self.dead_ticks is not None:
            return
        px, py = self.player.CoordGet()
        for mite in self.mites:
            mx, my = mite.CoordGet()
            if (mx - px) ** 2 + (my - py) ** 2 < 0.5625:
                self._die()
                return

    # ---- the tick

    def tick(self, command=None):
        """One tick of the level; `command` (a MOVES key, TURN_LEFT,
        TURN_RIGHT or None) is used only when the player is ready."""
        world = self.world
        self.ticks += 1
        if self.turn is not None:
            self.turn["angle"] += self.turn["speed"]
            world.WorldRotCycle(1.0)
            world.PartsCycle(1.0)
            return
        if command is not None and self.ready():
            if command in MOVES:
                self._enter(MOVES[command])
            elif command in (TURN_LEFT, TURN_RIGHT):
                if self.turn_start(command == TURN_RIGHT):
                    world.PartsCycle(1.0)
                    return
        self._crawl()
        world.ListFallSlideCycle()
        world.ListCycle(1.0, 1.0)
        world.PartsCycle(1.0)
        self._landings()
        world.ListFlushKilled(0)
        self._caught()
        if self.exiting and self.player.MoveIsNo() and self.dead_ticks is None and not self.done:
            self.done = True
            self.player.StateHide()
            self._burst(self.player.ulCellX, self.player.ulCellY, self.spark_anim, 16)
            Res.play("Complete")
            self.events.finished()
        if self.dead_ticks is not None:
            self.dead_ticks += 1
        elif not self.done:
            self.ticks_left -= 1
            if self.ticks_left <= 0:
                self._die()
        self.amb.Cycle(world, self.player.CoordXGet(), self.player.CoordYGet())

    def seconds_left(self):
        return max(0, (self.ticks_left * TICK_MS + 999) // 1000)

    def over(self):
        """True once the attempt has ended in death and its particles had time."""
        return self.dead_ticks is not None and self.dead_ticks >= DEATH_TICKS

    # ---- drawing

    def render(self):
        world = self.world
        w, h = world.ulSizeX * CELL, world.ulSizeY * CELL
        left, top = world.lScrX, world.lScrY
        turning = self.turn is not None
        if turning:
            angle = max(-math.pi / 2, min(math.pi / 2, self.turn["angle"]))
            DDraw.TransRotBased(angle, left + w / 2, top + h / 2, False, True)
        DDraw.RectFill(left - 4, top - 4, left + w + 4, top + h + 4, DDraw.RGB(60, 52, 88))
        Res.tiles.TileOutXY(Res.frame("floor"), left, top, left + w, top + h)
        # The world draws itself: sorted, with its particles (dust). Whole
        # cells while it turns: the transform turns the picture.
        world.ListRenderSort(left - CELL, top - CELL, left + w + CELL, top + h + CELL, 0, 1 if turning else 0)
        world.ListRender()
        if turning:
            DDraw.TransPop()

    def free(self):
        self.amb.FlushAll()
        self.world.FlushAll()
        self.fallers, self.mites = [], []
        self.player = self.exit = None


def _ambient(thing, sound):
    if sound is not None:
        sound.Play()
