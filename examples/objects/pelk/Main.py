"""Free objects and lists: sparks that move, animate, bounce off the frame's
edges through their events, and burst when clicked, all cycled and drawn by
one GameBase.ObjListType in C++.

Run: BRACKENFOLD_DATA=examples/objects build/brackenfold"""
import App
import DDraw
import GameBase

App.GfxInit(0)
PAGE = DDraw.PageNew("Spark", bLoadTrans=1)   # the mask lets clicks find sparks
ANIM = PAGE.AnimMake(["star_%02d" % i for i in range(12)])
font = DDraw.PageNew("Font")
sparks = GameBase.ObjListType()
popped = [0]


class Spark(GameBase.ObjBaseType):
    """One spark: speed in pixels per frame, a spin that reverses at each
    animation end, bounces off the edges, a limited life."""

    def __init__(self, x, y, sx, sy, life):
        super().__init__()
        self.fX, self.fY, self.fSX, self.fSY = x, y, sx, sy
        self.APage, self.AInds, self.fASpeed = PAGE, ANIM, 0.25   # frames per time unit
        # Bound events carry the bound in their datum; they fire while the
        # object moves outward past it.
        self.EvSet(GameBase.OEvOnOutLeft, Spark.BounceX, 10)
        self.EvSet(GameBase.OEvOnOutRight, Spark.BounceX, 790)
        self.EvSet(GameBase.OEvOnOutTop, Spark.BounceY, 10)
        self.EvSet(GameBase.OEvOnOutBottom, Spark.BounceY, 590)
        self.EvSet(GameBase.OEvOnTimeEnd, Spark.Expire, life)     # a one-shot countdown
        self.EvSet(GameBase.OEvOnKill, Spark.Gone)                # when flushed

    def BounceX(self):
        self.fSX = -self.fSX

    def BounceY(self):
        self.fSY = -self.fSY

    def Expire(self):
        self.StateKill()

    def Gone(self):
        popped[0] += 1


def Spawn(n):
    for i in range(n):
        k = len(sparks.ListTypeDump(Spark)) + i
        sparks.ObjAdd(Spark(400, 300, ((k * 37) % 11 - 5) * 0.7, ((k * 53) % 9 - 4) * 0.7,
                            200 + (k * 71) % 400))


Spawn(40)


def update(step):
    sparks.ListCycle(1.0, 1.0)          # one time unit per frame
    sparks.ListFlushKilled()            # drops killed sparks, calling OEvOnKill
    if sparks.ListTypeCount(Spark) < 20:
        Spawn(10)


def render():
    DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(10, 14, 30))
    sparks.ListRenderPlain()            # every live, shown spark, in list order
    text = "sparks: %d   expired: %d   click a spark to pop it" % (sparks.ListTypeCount(Spark), popped[0])
    font.TextOutLeft(text, 20, 580, DDraw.OModeColorMultAlpha, DDraw.RGB(220, 220, 255))


def button(x, y, number, down):
    if down:
        for obj in sparks.PntTransGet(x, y):    # objects solid at the point
            obj.StateKill()


def key(vkey, down):
    if down and vkey == App.VK_ESCAPE:
        App.CycleStop()


App.CycleRun(update, render, key, button)
