"""Sprites and animation: frames of a sequence, an AnimType, the transform
stack (move, turn, scale) and output modes.

Run: BRACKENFOLD_DATA=examples/sprites build/brackenfold"""
import math

import App
import DDraw

App.GfxInit(0)
back = DDraw.PageNew("Back")                        # Back.jpg: drawn in copy mode
star = DDraw.PageNew("Star")                        # named frames star_00 .. star_11
spin = star.AnimMake(["star_%02d" % i for i in range(12)])   # an AnimType
tick = 0


def update(step):
    global tick
    tick += 1                                       # animations advance by frame


def render():
    back.RectOut(0, 0, 800, 600)                    # the whole image, unscaled
    frame = tick // 3 % 12
    # One frame, anchored at its centre (seqtool --anchor center).
    star.AnimOut(spin[frame], 120, 120)
    # The same star scaled, turned and moved: each call applies after the
    # ones before it, so scale and turn about the anchor first, then move
    # it into place; push a matrix first, pop it after.
    DDraw.TransUScale(2.0 + math.sin(tick * 0.05), False, True)   # set=False, push=True
    DDraw.TransRot(tick * 0.03)
    DDraw.TransMove(400, 160)
    star.AnimOut(spin[0], 0, 0)
    DDraw.TransPop()
    # A row of frames drawn by one call: every frame of the AnimType at its
    # own offset, here all at one point: added up, they glow white.
    star.AnimListOut(spin, 680, 120, DDraw.OModeAdd)
    # Output modes on the same frame: alpha, a tint, a silhouette, a fade.
    modes = ((DDraw.OModeAlpha, -1),
             (DDraw.OModeColorMultAlpha, DDraw.RGB(90, 200, 255)),
             (DDraw.OModeAlphaColor, DDraw.RGB(255, 60, 60)),
             (DDraw.OModeAlphaAlphaMult, tick * 4 % 256))
    for i, (mode, colour) in enumerate(modes):
        star.AnimOut(spin[frame], 160 + i * 160, 420, mode, colour)


def key(vkey, down):
    if down and vkey == App.VK_ESCAPE:
        App.CycleStop()


App.CycleRun(update, render, key)
