"""What each engine constant means, for the reference's constant tables.
Plain ints carry no docstring, so the meanings live here, by name or by
the prefix a family of constants shares (the longest match wins). The
reference check fails for a constant that matches nothing, so a new
constant comes with its meaning."""

MEANINGS = {
    "App.VK_": "a virtual-key code (CtrlVKeyCheck, the key handler of CycleRun)",
    "App.VKJoy": "a joystick key code (CtrlJoyVKCheck, the joystick handler of CycleRun)",
    "App.CtrlKey": "a game action bound to a key in the settings (CtrlKeyCheck)",
    "App.CtrlJoy": "a game action bound to a joystick key in the settings (CtrlJoyKeyCheck)",
    "App.CtrlMouse": "a mouse button (CtrlMouseKeyCheck)",
    "App.GfxScaleFit": "GfxScaleModeSet: the frame scaled to fit the window, aspect kept, black bars",
    "App.GfxScaleInteger": "GfxScaleModeSet: the frame scaled by the largest whole factor that fits",
    "App.HScoreNameLen": "the most characters of a high-score name",
    "App.PadAxisNumb": "the number of gamepad axes",
    "App.PadAxis": "a gamepad axis (PadAxisGet): sticks -1.0 to 1.0, triggers 0.0 to 1.0",
    "App.PadButton": "a gamepad button in the standard layout (PadButtonCheck)",
    "App.PadEventAdded": "pad handler event: a pad connected",
    "App.PadEventRemoved": "pad handler event: a pad left",
    "App.PadEventButton": "pad handler event: a button changed (index the button, value 1 or 0)",
    "App.PadEventAxis": "pad handler event: an axis moved (index the axis, value its position)",
    "App.PadNumbMax": "the most gamepads open at once",
    "App.ReStartModeReStart": "CycleReStart: run the game again at once",
    "App.ReStartModeCfg": "CycleReStart: show the configuration dialog, then run the game again",
    "App.ReStartModeNone": "CycleReStart: end the process",
    "DSound.ReUseTime": "voice reuse: take the voice started longest ago",
    "DSound.ReUseVol": "voice reuse: take the quietest voice if quieter than the new sound",
    "DSound.ReUseNone": "voice reuse: play nothing when every voice plays",
    "DSound.ReUseDef": "voice reuse: the default set by ReUsePolSet",
    "DSound.VolTypeSnd": "the effects level (VolGet, VolSet, BuffMake)",
    "DSound.VolTypeMus": "the music level (VolGet, VolSet, StreamMake)",
    "DDraw.OMode": "an output mode of page, frame and text drawing (see the table above)",
    "DDraw.FMode": "a fill mode of RectFill and the shapes (see the table above)",
    "DDraw.PolyRuleEvenOdd": "PolyFillOut: inside where a ray crosses the edges an odd number of times",
    "DDraw.PolyRuleNonZero": "PolyFillOut: inside where the edges wind around the point",
    "DDraw.ulScrSizeX": "the frame's width in pixels",
    "DDraw.ulScrSizeY": "the frame's height in pixels",
    "GameBase.Dir8": "one of eight directions around a rectangle (RectPntDir8Get); Dir8Last is inside",
    "GameBase.DirMask": "a bit test on a direction: DirMaskVert set for up and down, DirMaskPos for right and down",
    "GameBase.DirLast": "no direction (a motion channel at rest)",
    "GameBase.Dir": "a direction of the tile world: 0 left, 1 up, 2 right, 3 down",
    "GameBase.OEvOnAnimEnd": "object event slot, handler(obj): the animation wrapped past its end",
    "GameBase.OEvOnKill": "object event slot, handler(obj): ListFlushKilled removes the object with notify",
    "GameBase.OEvOnOut": "object event slot, handler(obj): the object passed the bound in the slot's datum",
    "GameBase.OEvOnTimeEnd": "object event slot, handler(obj): the countdown in the datum ran out (once)",
    "GameBase.OEvOnRender": "object event slot, handler(obj, x, y): after the object is drawn by ListRenderPlain",
    "GameBase.WEvOnAnimEnd": "world event slot, handler(obj): the animation wrapped past its end",
    "GameBase.WEvOnKill": "world event slot, handler(obj): ListFlushKilled removes the object with notify",
    "GameBase.WEvOnCell05": "world event slot, handler(obj): half-way through a glide",
    "GameBase.WEvOnCell": "world event slot, handler(obj): a glide ended on the cell, after the cell's WEvObjHere",
    "GameBase.WEvObjHere": "world event slot, handler(me, other): other arrived in my cell (before its own WEvOnCell)",
    "GameBase.WEvOnCycle": "world event slot, handler(obj, dt): every cycle, first for the object",
    "GameBase.WEvOnTimeEnd": "world event slot, handler(obj): the countdown in the datum ran out (once)",
    "GameBase.WEvOnDistHOutRaw": "world event slot, handler(obj): while gliding, the distance in the datum is used up",
    "GameBase.WEvOnFall": "world event slot, handler(obj): the cell below is open (ObjFallSlide)",
    "GameBase.WEvOnSlide": "world event slot, handler(obj, side1, side2): the object may roll off a round one",
}


def meaning(qualname):
    """The meaning of the constant Module.Name, or None."""
    best = None
    for key in MEANINGS:
        if qualname.startswith(key) and (best is None or len(key) > len(best)):
            best = key
    return MEANINGS[best] if best else None
