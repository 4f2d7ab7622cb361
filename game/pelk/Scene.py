"""Scenes and the scene switcher.

A scene is one screen of the game (title, play, scores...): a class with
`start`, `update(step)`, `render`, `key(vkey, down)`, `button(x, y, button,
down)`, `move(x, y)`, `joystick(key, down)` and `pad(pad, event, index,
value)` (App.PadHandlerSet's events: Start and what only a pad has); the
base class gives each a do-nothing default. `switch(scene)` makes a scene
current: it starts at the next frame and gets every event from then on.
Main hands the switcher's methods to App.CycleRun (and its `pad` to
App.PadHandlerSet) once, so scenes never touch the frame loop.

Menus share one way of input: `nav(...)` turns keys, joystick keys and
their repeats into the actions "up", "down", "left", "right", "ok" and
"back"."""
import App

UP, DOWN, LEFT, RIGHT, OK, BACK = "up", "down", "left", "right", "ok", "back"

_KEYS = {App.VK_UP: UP, App.VK_DOWN: DOWN, App.VK_LEFT: LEFT, App.VK_RIGHT: RIGHT,
         App.VK_RETURN: OK, App.VK_SPACE: OK, App.VK_ESCAPE: BACK, App.VK_BACK: BACK}
_JOY = {App.VKJoyTop: UP, App.VKJoyBottom: DOWN, App.VKJoyLeft: LEFT, App.VKJoyRight: RIGHT,
        App.VKJoyBtn1: OK, App.VKJoyBtn2: BACK}


def nav_key(vkey):
    return _KEYS.get(vkey)


def nav_joy(key):
    return _JOY.get(key)


class Scene:
    """A screen of the game; override what the screen needs."""

    def start(self):
        pass

    def stop(self):
        pass

    def update(self, step):
        pass

    def render(self):
        pass

    def key(self, vkey, down):
        pass

    def button(self, x, y, button, down):
        pass

    def move(self, x, y):
        pass

    def joystick(self, key, down):
        pass

    def pad(self, pad, event, index, value):
        pass


class Switcher:
    """Runs the current scene and switches between scenes."""

    def __init__(self):
        self.scene = Scene()
        self._next = None

    def switch(self, scene):
        self._next = scene

    def _settle(self):
        if self._next is not None:
            old, self.scene, self._next = self.scene, self._next, None
            old.stop()
            self.scene.start()

    def update(self, step):
        self._settle()
        self.scene.update(step)
        self._settle()

    def render(self):
        self.scene.render()

    def key(self, vkey, down):
        self.scene.key(vkey, down)

    def button(self, x, y, button, down):
        self.scene.button(x, y, button, down)

    def move(self, x, y):
        self.scene.move(x, y)

    def joystick(self, key, down):
        self.scene.joystick(key, down)

    def pad(self, pad, event, index, value):
        self.scene.pad(pad, event, index, value)

    def stop(self):
        self.scene.stop()
