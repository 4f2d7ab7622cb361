"""A swarm of sparks over the right half of the title screen: free objects
(subclasses of GameBase.ObjBaseType) in a GameBase.ObjListType that one
ListCycle call per frame moves, spins and bounces through their bound
handlers and one ListRenderPlain call per frame draws, with no per-spark
script code. A click on a spark (a hit test against the page's transparency
mask) kills it, and so does the swarm itself now and then; ListFlushKilled
then bursts it into embers that live for a one-shot countdown, and a new
spark flies in.

Each burst also throws a flash of glints and a floating "+10" into a
GameBase.Parts2D: the glints spin and shrink along curves over their age and
end with their animation, the text rises and fades out (its colour curve
drives the alpha of OModeAlphaAlphaMult). One Cycle and one Render call per
frame run them all.

Like the rest of the title, the swarm advances by frame, not by clock, and
its randomness is seeded, so a capture of frame N is the same picture
whichever renderer drew it."""
import math
import random

import DDraw
import GameBase
from GameBase import ObjBaseType, ObjListType

BOX = (310, 175, 790, 570)  # left, top, right and bottom bounds the sparks bounce off
SPARKS = 40
EMBERS = 6
BURST_EVERY = 90            # frames between the swarm's own bursts
GLINTS = 8
GLINT_SHRINK = ((0, 1.4), (24, 0.3))           # scale over the age in ticks
SCORE_FADE = ((0, 255), (25, 255), (45, 0))    # alpha over the age in ticks

_state = {"page": None, "anim": None, "swarm": None, "rand": None, "frame": 0, "flash": None, "font": None}


def _bounce_x(spark):
    spark.fSX = -spark.fSX


def _bounce_y(spark):
    spark.fSY = -spark.fSY


def _turn(spark):
    # Each full turn of the spin reverses it: the animation wraps at its end
    # going forward and at its start going back.
    spark.fASpeed = -spark.fASpeed


def _fade(ember):
    ember.StateKill()


class Spark(ObjBaseType):
    """A spark that bounces inside BOX and bursts into embers when killed."""

    def __init__(self, x, y, vx, vy, spin):
        super().__init__()
        self.fX, self.fY, self.fSX, self.fSY = x, y, vx, vy
        self.APage, self.AInds, self.fASpeed = _state["page"], _state["anim"], spin
        left, top, right, bottom = BOX
        self.EvSet(GameBase.OEvOnOutLeft, _bounce_x, left)
        self.EvSet(GameBase.OEvOnOutRight, _bounce_x, right)
        self.EvSet(GameBase.OEvOnOutTop, _bounce_y, top)
        self.EvSet(GameBase.OEvOnOutBottom, _bounce_y, bottom)
        self.EvSet(GameBase.OEvOnAnimEnd, _turn)
        self.EvSet(GameBase.OEvOnKill, self.Burst)

    def Burst(self, spark):
        rand = _state["rand"]
        for n in range(EMBERS):
            ember = Ember()
            ember.fX, ember.fY = self.fX, self.fY
            ember.fSX, ember.fSY = rand.uniform(-3, 3), rand.uniform(-4, 1)
            ember.APage, ember.AInds, ember.fAInd = self.APage, self.AInds, n * 2
            ember.AMode = DDraw.OModeAdd
            ember.EvSet(GameBase.OEvOnTimeEnd, _fade, rand.randint(15, 35))
            _state["swarm"].ObjAdd(ember)
        _flash(self.fX, self.fY, rand)


def _flash(x, y, rand):
    # Glints fly out in a ring, turning and shrinking, and end after the 12
    # frames of the animation (3 ticks each); the score floats up and fades.
    flash = _state["flash"]
    for n in range(GLINTS):
        a = n * 6.2832 / GLINTS
        flash.AddSeq(_state["page"], _state["anim"], 3, x, y, 2.5 * math.cos(a), 2.5 * math.sin(a),
                     fRotA=a, SRotA=rand.uniform(-0.3, 0.3), SScale=GLINT_SHRINK, ulOMode=DDraw.OModeAdd)
    flash.AddText(_state["font"], "+10", 45, x, y - 12, fSY=-0.8, ulOMode=DDraw.OModeAlphaAlphaMult,
                  ulColor=255, SColor=SCORE_FADE)


class Ember(ObjBaseType):
    """A short-lived piece of a burst spark, drawn glowing (added to what is below)."""


def _spawn(rand):
    left, top, right, bottom = BOX
    return Spark(rand.uniform(left, right), rand.uniform(top, bottom), rand.uniform(-2, 2),
                 rand.uniform(-1.5, 1.5), rand.choice((-1, 1)) * rand.uniform(0.15, 0.4))


def start():
    """Loads the spark page and fills the swarm; call once the window is open."""
    page = DDraw.PageNew("Spark", bLoadTrans=1)
    _state.update(page=page, anim=page.AnimMake(["star_%02d" % i for i in range(12)]),
                  swarm=ObjListType(), rand=random.Random(11), frame=0,
                  flash=GameBase.Parts2D(200), font=DDraw.PageNew("TextFont"))
    for _ in range(SPARKS):
        _state["swarm"].ObjAdd(_spawn(_state["rand"]))


def stop():
    """Empties the swarm (which also breaks the cycles through its handlers)."""
    if _state["swarm"] is not None:
        _state["swarm"].FlushAll()
    if _state["flash"] is not None:
        _state["flash"].FlushAll()
    for page in (_state["page"], _state["font"]):
        if page is not None:
            page.Free()
    _state.update(page=None, anim=None, swarm=None, rand=None, flash=None, font=None)


def update():
    """One frame of the swarm."""
    swarm = _state["swarm"]
    if swarm is None:
        return
    _state["frame"] += 1
    if _state["frame"] % BURST_EVERY == 0:
        swarm.ObjByNumGet(_state["rand"].randrange(SPARKS)).StateKill()
    swarm.ListCycle(1.0, 1.0)
    _state["flash"].Cycle(1)
    if swarm.ListFlushKilled():
        for _ in range(SPARKS - swarm.ListTypeCountExact(Spark)):
            swarm.ObjAdd(_spawn(_state["rand"]), 0)


def on_button(x, y, button, down):
    """A click on a spark bursts it."""
    if down and _state["swarm"] is not None:
        hit = _state["swarm"].PntTransGet(x, y)
        if isinstance(hit, Spark):
            hit.StateKill()


def render():
    """Draws the swarm: every live spark and ember in list order, each with its
    own page, animation frame and output mode, then the burst flashes."""
    if _state["swarm"] is not None:
        _state["swarm"].ListRenderPlain()
        _state["flash"].Render()
