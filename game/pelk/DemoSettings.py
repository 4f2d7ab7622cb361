"""The demo's settings: a menu entry "Settings" (F2) that ends this run and
opens the configuration dialog (restart mode ReStartModeCfg), after which
the demo starts again with what the player chose. A small star in the
lower left walks with the movement keys bound in the dialog and spins while
the fire key is held, so a new binding shows at once."""
import App
import DDraw
from DemoText import Text

VK_F2 = 113
AREA = (30, 452, 320, 556)  # left, top, right, bottom of the star's field
SPEED = 0.15                # pixels per millisecond
MENU = (16, 30)             # start of the menu line (baseline)
STAR_FRAMES = 12

WHITE = DDraw.RGB(255, 255, 255)
PALE = DDraw.RGB(220, 232, 255)

_pages = {}
_state = {"x": 0.0, "y": 0.0, "spin": 0.0}


def start():
    """Loads the star and the font; call once the window is open."""
    _pages["star"] = DDraw.PageNew("Star")
    _pages["text"] = DDraw.PageNew("TextFont")
    l, t, r, b = AREA
    _state.update(x=(l + r) / 2.0, y=b - 30.0, spin=0.0)


def stop():
    """Releases the pages."""
    for page in _pages.values():
        page.Free()
    _pages.clear()


def on_key(vkey, down):
    """F2 opens the settings: the game ends and the dialog shows."""
    if vkey == VK_F2 and down:
        App.CycleReStart(App.ReStartModeCfg)


def update(step):
    """Moves the star by the bound keys; `step` is the frame step in ms."""
    dx = App.CtrlKeyCheck(App.CtrlKeyRight) - App.CtrlKeyCheck(App.CtrlKeyLeft)
    dy = App.CtrlKeyCheck(App.CtrlKeyBottom) - App.CtrlKeyCheck(App.CtrlKeyTop)
    l, t, r, b = AREA
    _state["x"] = min(max(_state["x"] + dx * SPEED * step, l + 20), r - 20)
    _state["y"] = min(max(_state["y"] + dy * SPEED * step, t + 50), b - 20)
    if App.CtrlKeyCheck(App.CtrlKeyFire1):
        _state["spin"] = (_state["spin"] + step / 40.0) % STAR_FRAMES


def render():
    if not _pages:
        return
    text = _pages["text"]
    text.TextOutLeft(Text("StrSettingsMenu"), MENU[0], MENU[1], DDraw.OModeColorMultAlpha, WHITE)
    l, t, r, b = AREA
    DDraw.RectFill(l, t, r, b, DDraw.RGBA(0, 0, 0, 0x60), DDraw.FModeAlpha)
    frame = _pages["star"].AnimIndGet("star_%02d" % int(_state["spin"]))
    DDraw.TransUScaleBased(0.5, _state["x"], _state["y"], 0, 1)
    _pages["star"].AnimOut(frame, _state["x"], _state["y"])
    DDraw.TransPop()
    text.TextOutCenter(Text("StrSettingsMove"), (l + r) / 2.0, t + 24, DDraw.OModeColorMultAlpha, PALE)
