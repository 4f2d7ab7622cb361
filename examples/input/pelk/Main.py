"""Input: a box moved by the arrow keys (held keys), the mouse pointer and
buttons, key messages and the joystick.

Run: BRACKENFOLD_DATA=examples/input build/brackenfold"""
import App
import DDraw

App.GfxInit(0)
font = DDraw.PageNew("Font")
box = [380.0, 280.0]
pointer = (400, 300)
clicks = []                              # (x, y, colour) of the last clicks
log = ["Arrows move the box; click anywhere; Escape ends."]
SPEED = 0.3                              # pixels per millisecond


def update(step):
    # Held keys are asked each frame: smooth movement at any frame rate.
    dx = App.CtrlVKeyCheck(App.VK_RIGHT) - App.CtrlVKeyCheck(App.VK_LEFT)
    dy = App.CtrlVKeyCheck(App.VK_DOWN) - App.CtrlVKeyCheck(App.VK_UP)
    box[0] = min(max(box[0] + dx * SPEED * step, 0), 760)
    box[1] = min(max(box[1] + dy * SPEED * step, 0), 560)


def render():
    DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(16, 32, 24))
    x, y = int(box[0]), int(box[1])
    DDraw.RectFill(x, y, x + 40, y + 40, DDraw.RGB(255, 214, 96))
    for cx, cy, colour in clicks:
        DDraw.RectFill(cx - 4, cy - 4, cx + 4, cy + 4, colour)
    px, py = pointer
    DDraw.RectFill(px - 10, py, px + 11, py + 1, DDraw.RGB(255, 255, 255))
    DDraw.RectFill(px, py - 10, px + 1, py + 11, DDraw.RGB(255, 255, 255))
    for i, line in enumerate(log[-5:]):
        font.TextOutLeft(line, 20, 480 + i * 24, DDraw.OModeColorMultAlpha, DDraw.RGB(220, 230, 255))


def key(vkey, down):                     # every press and release, in order
    if down:
        log.append("key %d (%s) pressed" % (vkey, App.CtrlVKeyNameGet(vkey)))
        if vkey == App.VK_ESCAPE:
            App.CycleStop()


def button(x, y, number, down):          # 0 left, 1 right, 2 middle
    if down:
        colours = (DDraw.RGB(255, 80, 80), DDraw.RGB(80, 160, 255), DDraw.RGB(120, 255, 120))
        clicks.append((x, y, colours[number % 3]))
        del clicks[:-20]


def move(x, y):
    global pointer
    pointer = (x, y)


def joystick(joykey, down):              # joystick keys (0-3 the directions, 4-7 buttons)
    log.append("joystick key %d %s" % (joykey, "down" if down else "up"))


App.CycleRun(update, render, key, button, move, joystick)
