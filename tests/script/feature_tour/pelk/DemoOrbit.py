"""A comet zigzagging through the sky above the title, made with the
GameBase containers and geometry helpers:

- a timer service (TSrvType) picks the next waypoint on a five-pointed star
  every WAYPOINT_MS, and blinks the waypoint marks;
- the comet follows its waypoint on two damped springs (StiffCalc);
- its trail is a queue (QueueType) of its last TRAIL positions, faded along
  a FuzzyBase curve;
- a flag array (FlagArray) remembers the waypoints visited in this round.

The clock advances by FRAME_MS per frame, so every run (and every capture
of frame N) shows the same picture."""
import math

import DDraw
import FuzzyBase
import GameBase as G

SKY = (170, 4, 530, 56)         # left, top, right, bottom the comet stays in
CENTER = G.RectCenterGet(SKY)
RADII = (160.0, 20.0)           # the waypoints lie on this ellipse
POINTS = 5
FRAME_MS = 16
WAYPOINT_MS = 640
TRAIL = 40
# Spring per axis: angular frequency and damping per ms, rest thresholds.
SPRING = (0.015, -0.003, 0.25, 1000.0, 0.002)
# Trail alpha over the age of a trail point, from newest (0) to oldest (1).
FADE = ((0.0, 230.0), (0.3, 140.0), (1.0, 0.0))

DOT = (4, 4)
TRAIL_COLOUR = (255, 214, 96)
MARK_ON = DDraw.RGB(255, 214, 96)
MARK_OFF = DDraw.RGBA(220, 232, 255, 0x50)
HEAD = DDraw.RGB(255, 255, 255)


class Orbit:
    def __init__(self):
        self.timers = G.TSrvType()
        self.trail = G.QueueType()
        self.visited = G.FlagArray(POINTS, 1)
        self.target = 0
        self.pos = [float(CENTER[0]), float(CENTER[1])]
        self.vel = [0.0, 0.0]
        self.blink = False
        self.timers.Add(0, self.next_waypoint)
        self.timers.Add(250, self.toggle_blink)

    def waypoint(self, n):
        # Every second point of five around the ellipse draws a flattened
        # star; angle 0 points down, so start half a turn round to point up.
        angle = math.pi + n * 2 * (2 * math.pi / POINTS)
        return G.VecAdd(CENTER, G.VecBlockMult(G.VecPolar(1.0, angle), RADII))

    def next_waypoint(self):
        self.visited.Set(self.target, 0, 1)
        self.target = (self.target + 1) % POINTS
        if all(self.visited.Get(n, 0) for n in range(POINTS)):
            self.visited.SetAll(0)
        self.timers.Add(WAYPOINT_MS, self.next_waypoint)

    def toggle_blink(self):
        self.blink = not self.blink
        self.timers.Add(250, self.toggle_blink)

    def step(self):
        self.timers.Cycle(FRAME_MS)
        w, d, rest_pos, limit, rest_vel = SPRING
        goal = self.waypoint(self.target)
        for axis in (0, 1):
            self.pos[axis], self.vel[axis] = G.StiffCalc(goal[axis], self.pos[axis], self.vel[axis], FRAME_MS,
                                                         w, d, rest_pos, limit, rest_vel)
        head = G.VecFitRect(tuple(self.pos), SKY)
        self.trail.BackPush(G.VecToPnt(head))
        if self.trail.CountCalc() > TRAIL:
            self.trail.FrontPop()

    def render(self):
        for n in range(POINTS):
            mark = G.RectMakeCenterSize(G.VecToPnt(self.waypoint(n)), (7, 7))
            lit = self.visited.Get(n, 0) or (self.blink and n == self.target)
            DDraw.RectFill(*mark, MARK_ON if lit else MARK_OFF, DDraw.FModeAlpha)
        count = self.trail.CountCalc()
        red, green, blue = TRAIL_COLOUR
        for age, point in enumerate(reversed(list(self.trail))):
            alpha = int(FuzzyBase.FFunc(age / float(TRAIL), FADE))
            dot = G.RectMakeCenterSize(point, DOT)
            DDraw.RectFill(*dot, DDraw.RGBA(red, green, blue, alpha), DDraw.FModeAlpha)
        if count:
            DDraw.RectFill(*G.RectMakeCenterSize(self.trail.BackGet(), (7, 7)), HEAD)


_state = {"orbit": None}


def start():
    """Makes the comet and its timers."""
    _state["orbit"] = Orbit()


def stop():
    _state["orbit"] = None


def render():
    """Advances the comet by one frame and draws it."""
    orbit = _state["orbit"]
    if orbit is not None:
        orbit.step()
        orbit.render()
