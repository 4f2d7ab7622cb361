"""A tile world: walls, gems and a player gliding from cell to cell. Gems
are collected through their WEvObjHere handler, which fires when the player
arrives in their cell, before the player's own WEvOnCell; the log on screen
shows that order.

Run: BRACKENFOLD_DATA=examples/tile_world build/brackenfold
The player walks a round collecting gems until you press an arrow key."""
import App
import DDraw
import GameBase
from GameBase import DirBottom, DirLeft, DirRight, DirTop

LEVEL = ["##########",
         "#..*...*.#",
         "#.####.#.#",
         "#.*..#.*.#",
         "#.##.#.###",
         "#*...@...#",
         "##########"]
WALL, GEM, PLAYER = 1, 2, 4                   # ulCMask bits
SPEED = 0.008                                 # cells per millisecond
KEYS = {App.VK_LEFT: DirLeft, App.VK_UP: DirTop, App.VK_RIGHT: DirRight, App.VK_DOWN: DirBottom}
STEP = {DirLeft: (-1, 0), DirTop: (0, -1), DirRight: (1, 0), DirBottom: (0, 1)}
PATROL = [DirLeft] * 4 + [DirTop] * 4 + [DirRight] * 6 + [DirLeft] + [DirBottom] * 2 + [DirRight]

App.GfxInit(0)
tiles = DDraw.PageNew("Tiles")                # frames "wall", "gem", "player"
font = DDraw.PageNew("Font")
world = GameBase.WorldListType(len(LEVEL[0]), len(LEVEL), 32.0, 32.0, 0.0, 0.0, 0,
                               WALL, WALL, 0, 0, 0, 0, 0, 0.0, 0.0)
world.lScrX, world.lScrY = 240, 160           # screen position of cell (0, 0)
log, state = [], {"gems": 0, "held": None, "patrol": 0}


def Thing(mask, frame):
    obj = GameBase.WorldBaseType()
    obj.ulCMask, obj.APage, obj.AInds = mask, tiles, tiles.AnimIndGet(frame)
    return obj


def GemSees(gem, other):                      # WEvObjHere(me, other)
    if other is player:
        gem.StateKill()
        state["gems"] += 1
        log.append("gem at %d,%d: the player arrived (WEvObjHere)" % (gem.ulCellX, gem.ulCellY))


def PlayerRests(obj):                         # WEvOnCell(obj)
    log.append("player rests on %d,%d (WEvOnCell)" % (obj.ulCellX, obj.ulCellY))


for y, row in enumerate(LEVEL):
    for x, ch in enumerate(row):
        if ch == "#":
            world.ObjAdd(Thing(WALL, "wall"), x, y)
        elif ch == "*":
            gem = Thing(GEM, "gem")
            gem.EvSet(GameBase.WEvObjHere, GemSees)
            world.ObjAdd(gem, x, y)
player = Thing(PLAYER, "player")
player.EvSet(GameBase.WEvOnCell, PlayerRests)
world.ObjAdd(player, 5, 5)
world.ListSpatalPump()                        # links every object into its cell


def TryMove(d):
    dx, dy = STEP[d]
    target = (player.ulCellX + dx, player.ulCellY + dy)
    if world.CellObjGet(target, WALL, 0, None) is None:    # no wall there
        world.ObjMoveDir(player, SPEED, d)


def update(step):
    if player.MoveIsNo():                     # resting: choose the next move
        if state["held"] is not None:
            TryMove(state["held"])
        elif state["patrol"] is not None and state["patrol"] < len(PATROL):
            TryMove(PATROL[state["patrol"]])
            state["patrol"] += 1
    world.ListCycle(step, step)               # glides, arrivals, events
    world.ListFlushKilled(0)                  # drops collected gems (no WEvOnKill)


def render():
    DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(20, 24, 32))
    world.ListRenderSort(0, 0, 800, 600)      # objects in the window, sorted
    world.ListRender()
    font.TextOutLeft("gems: %d" % state["gems"], 240, 130, DDraw.OModeColorMultAlpha, DDraw.RGB(255, 214, 96))
    for i, line in enumerate(log[-6:]):
        font.TextOutLeft(line, 120, 430 + i * 26, DDraw.OModeColorMultAlpha, DDraw.RGB(210, 220, 255))


def key(vkey, down):
    if vkey == App.VK_ESCAPE and down:
        App.CycleStop()
    elif vkey in KEYS:
        state["patrol"] = None                # the player takes over
        state["held"] = KEYS[vkey] if down else None


App.CycleRun(update, render, key)
