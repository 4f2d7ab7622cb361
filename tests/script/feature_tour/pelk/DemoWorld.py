"""The demo's world level: a tile world (GameBase.WorldListType) loaded
from the data entry WorldLevel1.txt. Boulders and gems fall and roll off
round things through the world's fall and slide check, the player glides
from cell to cell collecting gems, dripping pipes sound through an ambient
sound list when the player is near, and every few seconds the whole level
turns a quarter (gravity stays "down" on the screen, so everything falls
anew).

Gems and the particles of collected gems (sparks and a floating score)
are drawn by the world itself: ListRenderSort builds its render list
(sorted by pass, then by x - y, turned with the level while it turns) and
ListRender draws it; the other things are plain coloured cells.

A minimap in the top right corner shows the whole level, one dot a cell:
ListRenderSort lists every object, ListRenderMap draws each one's main
frame (AInds on APage) scaled up into a CustImg.ImgType, and the image's
DDrawOut puts it on the screen (turned with the level while it turns).
So every thing's main frame is its one-pixel dot on the MapDots page; a
gem's sparkle is its second page, drawn in front of the dot.

F4 opens and closes the level. Arrow keys move the player (left alone, it
walks to and fro); R turns the level. With BRACKENFOLD_DEBUG_WORLD=1 the
level is open from the start, so a headless run shows it: the first turn
runs from frame 90 to frame 135.

The level advances by frame (one time unit a frame), like the title."""
import math
import os

import App
import CustImg
import DDraw
import DSound
import GameBase
from GameBase import AmbSndListType, WorldBaseType, WorldListType
from DemoText import Text

LEVEL = "WorldLevel1.txt"
CELL = 32
ORIGIN = (208, 100)          # screen position of cell (0, 0)
LOCK_MS = 100                # a vacated cell takes nothing for 100 ms

# Masks: what blocks falling, what is round, what the player may not enter.
SOLID, GEM, ROUND, PLAYER = 1, 2, 4, 8
FALL_SPEED = 0.125           # cells a frame
WALK_SPEED = 0.1
TURN_FRAMES = 45             # frames a quarter turn takes
TURN_EVERY = 300             # frames between the level's own turns
FIRST_TURN = 90
MAP_DOT = 5                  # minimap pixels a cell
MAP_MARGIN = 20              # from the screen's top and right edges
MAP_BACK = 0x14182C00        # custom images take 0xRRGGBBAA: the grid's colour

COLOURS = {"wall": DDraw.RGB(96, 100, 120), "earth": DDraw.RGB(120, 84, 48),
           "boulder": DDraw.RGB(170, 170, 180), "player": DDraw.RGB(255, 214, 96),
           "pipe": DDraw.RGB(60, 110, 200), "drip": DDraw.RGB(150, 210, 255)}
BACK = DDraw.RGB(8, 12, 40)
DIM = DDraw.RGB(150, 160, 190)

_state = {"world": None, "amb": None, "player": None, "visible": False, "frame": 0,
          "turn": None, "keys": set(), "walk": GameBase.DirRight, "gems": 0,
          "drip": None, "font": None, "spark": None, "sparkAnim": None,
          "dots": None, "gemDots": None, "map": None, "mapSize": (0, 0)}


class Thing(WorldBaseType):
    """A world object of one kind of the level; its main frame is its dot
    on the minimap (the MapDots frame named after the kind)."""

    def __init__(self, kind, mask):
        super().__init__()
        self.kind = kind
        self.ulCMask = mask
        self.glow = 0            # frames left of a pipe's drip highlight
        dots = _state["dots"]
        self.APage, self.AInds = dots, dots.AnimIndGet(kind)


# ---- falling, rolling and collecting

def _fall(me):
    world = _state["world"]
    world.ObjMoveDir(me, FALL_SPEED, world.ulDirBottom)


def _slide(me, side1, side2):
    _state["world"].ObjMoveDir(me, FALL_SPEED, side1 if side1 != GameBase.DirLast else side2)


def _collected(gem, other):
    if other is _state["player"] and not gem.StateIsKilled():
        gem.StateKill()
        App.HScoreScoreAdd(50)
        _burst(gem.ulCellX + 0.5, gem.ulCellY + 0.5)


def _burst(x, y):
    """World particles at the centre of a cell: sparks flying out in a
    ring (polar motion) and falling, and a score text floating up."""
    world = _state["world"]
    for i in range(6):
        world.PartAddSeq(_state["spark"], _state["sparkAnim"], 0.5, x, y, fR=0.1, fD=i * math.pi / 3,
                         fSR=0.04, fSD=0.05, fGravity=0.004, bCollide=0)
    world.PartAddTxt(_state["font"], "+50", 40, 4, x, y - 0.5, fSY=-0.02, bAir=0, bCollide=0, bPin=1)


def _drip(pipe, buffer):
    pipe.glow = 20
    if buffer is not None:
        buffer.Play()


# ---- the player

def _free(cell):
    world = _state["world"]
    return world.CellIsOkCheck(cell) and not world.CellObjCheck(cell, SOLID | PLAYER)


def _step(player):
    """Starts the next glide: the held arrow key, else the patrol. Not while
    the level turns: the arrivals that end a turn come before the grid
    turns, and a glide started then would point the wrong way after it."""
    if _state["turn"] is not None:
        return
    world = _state["world"]
    keys = _state["keys"]
    for vkey, d in ((App.VK_LEFT, GameBase.DirLeft), (App.VK_RIGHT, GameBase.DirRight),
                    (App.VK_UP, GameBase.DirTop), (App.VK_DOWN, GameBase.DirBottom)):
        if vkey in keys:
            if _free(world.CellByDir(player, d)):
                world.ObjMoveDir(player, WALK_SPEED, d)
            return
    d = _state["walk"]
    if not _free(world.CellByDir(player, d)):
        d = _state["walk"] = d ^ GameBase.DirMaskPos       # turn round
    if _free(world.CellByDir(player, d)):
        world.ObjMoveDir(player, WALK_SPEED, d)


# ---- the level

def _load():
    """Makes the world from the level entry."""
    text = App.StgStr(LEVEL)
    rows = [line for line in text.decode("latin-1").splitlines() if line and not line.startswith(";")]
    width, height = max(len(r) for r in rows), len(rows)
    # The height offset (fShZX, fShZY) of half a cell centres the gems'
    # centre-anchored frames in their cells (gems stand at height 1); up to
    # 120 particles. The player gliding through sparks pushes them a little
    # every frame (0.05 of its speed).
    world = WorldListType(width, height, float(CELL), float(CELL), CELL / 2, CELL / 2, LOCK_MS,
                          SOLID | GEM | PLAYER, SOLID | GEM | PLAYER, ROUND, 0, 0, 0, 120, 0.05, 0.5)
    world.lScrX, world.lScrY = ORIGIN
    amb = AmbSndListType()
    pipes = amb.Add(_drip, _state["drip"], 900, 2600, 2, 6.0)
    gems = 0
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            thing = None
            if ch == "#":
                thing = Thing("wall", SOLID)
            elif ch == ".":
                thing = Thing("earth", SOLID)
            elif ch == "o":
                thing = Thing("boulder", SOLID | ROUND)
            elif ch == "*":
                # The sparkle in front of the dot, in step with AInds (the
                # dot as many times as the sparkle has frames).
                thing = Thing("gem", GEM | ROUND)
                thing.AInds, thing.fASpeed = _state["gemDots"], 0.25
                thing.APage2, thing.AInds20 = _state["spark"], _state["sparkAnim"]
                thing.fShZ = 1.0
                thing.EvSet(GameBase.WEvObjHere, _collected)
                gems += 1
            elif ch == "~":
                thing = Thing("pipe", SOLID)
                thing.AmbSnd = pipes
            elif ch == "P":
                thing = Thing("player", PLAYER)
                thing.EvSet(GameBase.WEvOnCell, _step)
                _state["player"] = thing
            if thing is None:
                continue
            if thing.kind in ("boulder", "gem"):
                thing.EvSet(GameBase.WEvOnFall, _fall)
                thing.EvSet(GameBase.WEvOnSlide, _slide)
            world.ObjAdd(thing, x, y, 0.0, 0.0, 1)
    world.ListSpatalPump()
    _state.update(world=world, amb=amb, gems=gems, frame=0, turn=None)
    _map_update(world)
    _step(_state["player"])


def _turned(negative):
    _state["turn"] = None
    _step(_state["player"])       # a patrol interrupted by the turn goes on


def _turn(clockwise=True):
    world = _state["world"]
    if world.WorldRotIsPresent():
        return
    speed = (math.pi / 2) / TURN_FRAMES * (1 if clockwise else -1)
    centre = (world.ulSizeX // 2, world.ulSizeY // 2)
    world.WorldRotStart(centre, speed, _turned)
    _state["turn"] = {"progress": 0.0, "rate": speed / 1.5707964}


def start():
    """Loads the level's pages and sound; opens it at once when asked to."""
    _state["font"] = DDraw.PageNew("TextFont")
    spark = DDraw.PageNew("Spark", bLoadTrans=1)
    _state["spark"] = spark
    _state["sparkAnim"] = spark.AnimMake(["star_%02d" % i for i in range(12)])
    dots = _state["dots"] = DDraw.PageNew("MapDots")
    _state["gemDots"] = dots.AnimMake(["gem"] * 12)
    _state["map"] = CustImg.ImgType()
    try:
        _state["drip"] = DSound.BuffMake("Drip", 2)
    except Exception as e:                     # no sound device: the level stays silent
        print("Brackenfold demo: no drip sound:", e)
    if os.environ.get("BRACKENFOLD_DEBUG_WORLD") == "1":
        open_level()


def open_level():
    _load()
    _state["visible"] = True


def close_level():
    _state["visible"] = False
    for key in ("world", "amb"):
        if _state[key] is not None:
            _state[key].FlushAll()
    _state.update(world=None, amb=None, player=None, turn=None)
    if _state["map"] is not None:
        _state["map"].Free()
        _state["mapSize"] = (0, 0)


def update():
    """One frame of the level: the turn, or falling, gliding and sounds."""
    world = _state["world"]
    if not _state["visible"] or world is None:
        return
    frame = _state["frame"] = _state["frame"] + 1
    if frame == FIRST_TURN or (frame > FIRST_TURN and (frame - FIRST_TURN) % TURN_EVERY == 0):
        _turn((frame // TURN_EVERY) % 2 == 0)
    turn = _state["turn"]
    if world.WorldRotIsPresent():
        turn["progress"] += turn["rate"]
        world.WorldRotCycle(1.0)
    else:
        world.ListFallSlideCycle()
        world.ListCycle(1.0, 1.0)
        world.PartsCycle(1.0)
        if world.ListFlushKilled(0):
            _state["gems"] = sum(1 for t in world if t.kind == "gem")
            if _state["gems"] == 0:
                _load()
                return
    player = _state["player"]
    _state["amb"].Cycle(world, player.CoordXGet(), player.CoordYGet())


def _map_update(world):
    """Draws the whole level into the minimap image: every object (no mask,
    whole cells) in the render list, then each one's main frame scaled to
    MAP_DOT pixels a cell. The image uploads itself on its next DDrawOut."""
    img = _state["map"]
    size = world.ulSizeX * MAP_DOT, world.ulSizeY * MAP_DOT
    if _state["mapSize"] != size:
        img.Make(*size)
        _state["mapSize"] = size
    img.RectFill(0, 0, size[0], size[1], MAP_BACK)
    left, top = ORIGIN
    world.ListRenderSort(left, top, left + world.ulSizeX * CELL, top + world.ulSizeY * CELL, 0, 1)
    world.ListRenderMap(img, MAP_DOT * CELL, MAP_DOT * CELL)


def _map_draw(angle):
    width, height = _state["mapSize"]
    left, top = 800 - MAP_MARGIN - width, MAP_MARGIN
    if angle:
        DDraw.TransRotBased(angle, left + width / 2, top + height / 2, False, True)
    DDraw.RectFill(left - 2, top - 2, left + width + 2, top + height + 2, DIM)
    _state["map"].DDrawOut(left, top, left + width, top + height)
    if angle:
        DDraw.TransPop()


def render():
    if not _state["visible"] or _state["world"] is None:
        return
    world = _state["world"]
    left, top = ORIGIN
    size = world.ulSizeX * CELL, world.ulSizeY * CELL
    DDraw.RectFill(0, 0, 800, 600, BACK)
    turn = _state["turn"]
    angle = 0.0
    if turn is not None:
        # Turned about the grid's middle: a square level lands on itself.
        angle = min(1.0, abs(turn["progress"])) * math.copysign(math.pi / 2, turn["progress"])
        DDraw.TransRotBased(angle, left + size[0] / 2, top + size[1] / 2, False, True)
    DDraw.RectFill(left, top, left + size[0], top + size[1], DDraw.RGB(20, 24, 44))
    for thing in world:
        if thing.StateIsKilled() or thing.kind == "gem":
            continue
        x, y = world.Obj2Scr(thing)
        inset = {"boulder": 3, "player": 6}.get(thing.kind, 0)
        colour = COLOURS["drip"] if thing.glow > 0 else COLOURS[thing.kind]
        thing.glow = max(0, thing.glow - 1)
        DDraw.RectFill(x + inset, y + inset, x + CELL - inset, y + CELL - inset, colour)
    if turn is not None:
        DDraw.TransPop()
    # Gems and particles: everything but the plain cells, sorted, turned by
    # the world itself about its centre cell (the grid's middle).
    world.ListRenderSort(0, 0, 800, 600, SOLID | PLAYER)
    world.ListRender()
    # The minimap: redrawn while things move; while the level turns nothing
    # moves, the image stays as it is (no upload) and is drawn turning.
    if turn is None:
        _map_update(world)
    _map_draw(angle)
    font = _state["font"]
    font.TextOutCenter(Text("StrWorldHint") % _state["gems"], 400, 580, DDraw.OModeColorMultAlpha, DIM)


def on_key(vkey, down):
    """F4 opens and closes the level; arrows and R act in it. True when used."""
    if vkey == App.VK_F4 and down:
        close_level() if _state["visible"] else open_level()
        return True
    if not _state["visible"]:
        return False
    if vkey in (App.VK_LEFT, App.VK_RIGHT, App.VK_UP, App.VK_DOWN):
        keys = _state["keys"]
        if down:
            keys.add(vkey)
            player = _state["player"]
            if player is not None and player.MoveIsNo():
                _step(player)
        else:
            keys.discard(vkey)
        return True
    if vkey == 0x52 and down:                 # R
        _turn()
        return True
    return False


def stop():
    close_level()
    for key in ("drip", "spark", "font", "dots", "gemDots", "map"):
        _state[key] = None
