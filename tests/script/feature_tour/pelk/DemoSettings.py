"""The demo's settings: a menu entry "Settings" (F3) that ends this run and
opens the configuration dialog (restart mode ReStartModeCfg), after which
the demo starts again with what the player chose. A small star, starting in
the top left corner, walks over the screen with the movement keys bound in
the dialog and spins while the fire key is held, so a new binding shows at
once."""
import App
import DDraw
from DemoText import Text

VK_F3 = 114
FIELD = (0, 0, 800, 600)    # left, top, right, bottom the star stays in
START = (36.0, 62.0)        # where the star starts, below the menu line
SPEED = 0.15                # pixels per millisecond
MENU = (16, 28)             # start of the menu line (baseline)
STAR_FRAMES = 12

WHITE = DDraw.RGB(255, 255, 255)

_pages = {}
_state = {"x": 0.0, "y": 0.0, "spin": 0.0}


def start():
    """Loads the star and the font; call once the window is open."""
    _pages["star"] = DDraw.PageNew("Star")
    _pages["text"] = DDraw.PageNew("TextFont")
    _state.update(x=START[0], y=START[1], spin=0.0)


def stop():
    """Releases the pages."""
    for page in _pages.values():
        page.Free()
    _pages.clear()


def on_key(vkey, down):
    """F3 opens the settings: the game ends and the dialog shows."""
    if vkey == VK_F3 and down:
        App.CycleReStart(App.ReStartModeCfg)


def update(step):
    """Moves the star by the bound keys; `step` is the frame step in ms."""
    dx = App.CtrlKeyCheck(App.CtrlKeyRight) - App.CtrlKeyCheck(App.CtrlKeyLeft)
    dy = App.CtrlKeyCheck(App.CtrlKeyBottom) - App.CtrlKeyCheck(App.CtrlKeyTop)
    l, t, r, b = FIELD
    _state["x"] = min(max(_state["x"] + dx * SPEED * step, l + 16), r - 16)
    _state["y"] = min(max(_state["y"] + dy * SPEED * step, t + 16), b - 16)
    if App.CtrlKeyCheck(App.CtrlKeyFire1):
        _state["spin"] = (_state["spin"] + step / 40.0) % STAR_FRAMES


def render():
    if not _pages:
        return
    text = _pages["text"]
    text.TextOutLeft(Text("StrSettingsMenu"), MENU[0], MENU[1], DDraw.OModeColorMultAlpha, WHITE)
    frame = _pages["star"].AnimIndGet("star_%02d" % int(_state["spin"]))
    DDraw.TransUScaleBased(0.5, _state["x"], _state["y"], 0, 1)
    _pages["star"].AnimOut(frame, _state["x"], _state["y"])
    DDraw.TransPop()
