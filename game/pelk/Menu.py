"""A vertical menu usable with keys, the mouse and a joystick.

Items are (label, action, enabled) triples; a label may be a callable so it
follows the language and the game's state. Up and down (or the pointer)
choose, Enter, Space, a click or joystick button 1 runs the action."""
import Res
import Scene

LINE = 46


class Menu:
    def __init__(self, items, x=400, y=300, width=360):
        self.items = items
        self.x, self.y, self.width = x, y, width
        self.sel = 0
        self._skip(1)

    def _label(self, i):
        label = self.items[i][0]
        return label() if callable(label) else label

    def _enabled(self, i):
        enabled = self.items[i][2] if len(self.items[i]) > 2 else True
        return enabled() if callable(enabled) else enabled

    def _skip(self, step):
        for _ in range(len(self.items)):
            if self._enabled(self.sel):
                return
            self.sel = (self.sel + step) % len(self.items)

    def act(self, action):
        """Handles a navigation action; True when the menu used it."""
        if action in (Scene.UP, Scene.DOWN):
            step = -1 if action == Scene.UP else 1
            self.sel = (self.sel + step) % len(self.items)
            self._skip(step)
            Res.play("Menu")
            return True
        if action == Scene.OK:
            Res.play("Menu", 0.7)
            self.items[self.sel][1]()
            return True
        return False

    def _at(self, x, y):
        top = self.y - LINE // 2
        i = (y - top) // LINE
        if abs(x - self.x) <= self.width // 2 and 0 <= i < len(self.items) and y >= top:
            return int(i)
        return None

    def move(self, x, y):
        i = self._at(x, y)
        if i is not None and self._enabled(i) and i != self.sel:
            self.sel = i
            Res.play("Menu")

    def button(self, x, y, button, down):
        i = self._at(x, y)
        if down and button == 0 and i is not None and self._enabled(i):
            self.sel = i
            self.act(Scene.OK)
            return True
        return False

    def render(self):
        half = self.width // 2
        for i in range(len(self.items)):
            y = self.y + i * LINE
            if i == self.sel:
                Res.panel(self.x - half, y - LINE // 2 + 3, self.x + half, y + LINE // 2 - 3, 0xB0)
            colour = Res.GOLD if i == self.sel else (Res.WHITE if self._enabled(i) else Res.DIM)
            Res.text(Res.menu_font, self._label(i), self.x, y + 11, colour)
