"""Gamepads and typed text: a ball steered with a pad's left stick (or the
d-pad), A to rumble, the pads listed by name as they come and go, and a
name field filled with the text the player types (accents, any script).

- Pads: App.PadNumbGet, PadNameGet, PadAxisGet, PadButtonCheck,
  PadRumbleSet and the event handler App.PadHandlerSet.
- Typed text: App.CtrlTextStart, CtrlTextGet (the text typed since the
  last call, a str), CtrlTextStop; Backspace and Return still come as keys.

Run: BRACKENFOLD_DATA=examples/gamepad_text build/brackenfold
(The example check runs it with BRACKENFOLD_TEST=1: then it attaches a
virtual pad and types for itself through BfTest, as tests do.)"""
import App
import DDraw

App.GfxInit(0)
font = DDraw.FontNew(None, 20, 1.0)      # the built-in face: draws any letter
ball = [400.0, 260.0]
name = ""
log = ["Move: left stick or d-pad. A: rumble. Type a name; Backspace deletes."]
SPEED = 0.4                              # pixels per millisecond at full tilt
WHITE = DDraw.RGB(255, 255, 255)

try:
    import BfTest                        # registered only with BRACKENFOLD_TEST=1
    TESTING = True
except ImportError:
    TESTING = False
tick = 0
test_pad = None


def pads():
    return [p for p in range(App.PadNumbGet()) if App.PadNameGet(p) is not None]


def on_pad(pad, event, index, value):
    if event == App.PadEventAdded:
        log.append("pad %d connected: %s" % (pad, App.PadNameGet(pad)))
    elif event == App.PadEventRemoved:
        log.append("pad %d disconnected" % pad)
    elif event == App.PadEventButton and index == App.PadButtonA and value:
        App.PadRumbleSet(pad, 0.3, 0.8, 250)
        log.append("pad %d: A, rumble" % pad)


def drive():
    """With BfTest (the example check): a virtual pad and some typing."""
    global test_pad
    if tick == 5:
        test_pad = BfTest.PadAttach()
    elif tick == 20:
        BfTest.PadAxisSet(test_pad, App.PadAxisLeftX, 0.8)
    elif tick == 60:
        BfTest.PadAxisSet(test_pad, App.PadAxisLeftX, 0.0)
        BfTest.PadButtonSet(test_pad, App.PadButtonA, True)
    elif tick == 62:
        BfTest.PadButtonSet(test_pad, App.PadButtonA, False)
    elif tick == 80:
        BfTest.TextType("Żółw Zoë Ёлка")


def update(step):
    global name, tick
    tick += 1
    if TESTING:
        drive()
    for p in pads():
        dx = App.PadAxisGet(p, App.PadAxisLeftX)
        dy = App.PadAxisGet(p, App.PadAxisLeftY)
        dx += App.PadButtonCheck(p, App.PadButtonDpadRight) - App.PadButtonCheck(p, App.PadButtonDpadLeft)
        dy += App.PadButtonCheck(p, App.PadButtonDpadDown) - App.PadButtonCheck(p, App.PadButtonDpadUp)
        ball[0] = min(max(ball[0] + dx * SPEED * step, 20), 780)
        ball[1] = min(max(ball[1] + dy * SPEED * step, 80), 400)
    name = (name + App.CtrlTextGet())[:24]


def render():
    DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(16, 28, 40))
    DDraw.CircleFillOut(ball[0], ball[1], 18, DDraw.RGB(255, 214, 96))
    names = ["%d: %s" % (p, App.PadNameGet(p)) for p in pads()] or ["no pad connected"]
    font.TextOutLeft("Pads  " + ",  ".join(names), 20, 20, DDraw.OModeColorMultAlpha, DDraw.RGB(120, 230, 140))
    DDraw.RectFill(20, 420, 780, 456, DDraw.RGB(40, 44, 70))
    cursor = "_" if (tick // 20) % 2 == 0 else ""
    font.TextOutLeft("Name: " + name + cursor, 30, 426, DDraw.OModeColorMultAlpha, WHITE)
    for i, line in enumerate(log[-4:]):
        font.TextOutLeft(line, 20, 480 + i * 26, DDraw.OModeColorMultAlpha, DDraw.RGB(200, 214, 240))


def key(vkey, down):
    global name
    if down and vkey == App.VK_BACK:
        name = name[:-1]
    elif down and vkey == App.VK_ESCAPE:
        App.CycleStop()


App.PadHandlerSet(on_pad)
App.CtrlTextStart()                      # typed text arrives from now on
App.CycleRun(update, render, key)
App.CtrlTextStop()
App.PadHandlerSet(None)
