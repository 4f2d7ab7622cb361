"""Pelk's levels: plain text entries Levels/LevelNN.txt of the storage,
numbered from 01, each with its recorded solution Levels/LevelNN.sol.
game/LEVELS.md describes both formats. Level files are UTF-8, so a title
can be written in any language the run-time fonts draw."""
import App
import Text

MAX_SIZE = 15                # cells: a level must fit the screen turned either way
KINDS = "#. o*PE<>^v~%"


class LevelError(ValueError):
    pass


class Level:
    """One level as its file describes it."""

    def __init__(self, number, text):
        self.number = number
        self.titles = {}
        self.gems = 1
        self.time = 120
        self.turns = 0
        self.rows = []
        in_map = False
        for n, line in enumerate(text.splitlines(), 1):
            if in_map:
                if line.strip():
                    self.rows.append(line.rstrip())
                continue
            line = line.strip()
            if not line or line.startswith(";"):
                continue
            key, sep, value = line.partition(":")
            key, value = key.strip().lower(), value.strip()
            if not sep:
                raise LevelError("line %d: 'key: value' expected" % n)
            if key == "map":
                in_map = True
            elif key.startswith("title"):
                self.titles[key[6:].capitalize() if "." in key else "Eng"] = value
            elif key in ("gems", "time", "turns"):
                try:
                    setattr(self, key, int(value))
                except ValueError:
                    raise LevelError("line %d: %s wants a whole number" % (n, key)) from None
            else:
                raise LevelError("line %d: unknown key '%s'" % (n, key))
        self._check()

    def _check(self):
        if not self.rows:
            raise LevelError("no map")
        width = max(len(r) for r in self.rows)
        self.rows = [r.ljust(width) for r in self.rows]
        if width > MAX_SIZE or len(self.rows) > MAX_SIZE:
            raise LevelError("the map is larger than %d x %d cells" % (MAX_SIZE, MAX_SIZE))
        text = "".join(self.rows)
        bad = set(text) - set(KINDS)
        if bad:
            raise LevelError("unknown map characters: %s" % "".join(sorted(bad)))
        if text.count("P") != 1:
            raise LevelError("the map needs exactly one P (the player)")
        if text.count("E") < 1:
            raise LevelError("the map needs an exit E")
        # Every mite crushed leaves a gem.
        available = text.count("*") + sum(text.count(c) for c in "<>^v")
        if available < self.gems:
            raise LevelError("the level asks for %d gems but holds %d" % (self.gems, available))

    @property
    def width(self):
        return len(self.rows[0])

    @property
    def height(self):
        return len(self.rows)

    def title(self):
        """The level's name in the current language (English when it has none)."""
        return self.titles.get(Text.current(), self.titles.get("Eng", "%d" % self.number))

    def solution(self):
        """The recorded solution's text, or None."""
        data = App.StgStr("Levels/Level%02d.sol" % self.number)
        return None if data is None else data.decode("latin-1")


def count():
    """How many levels the storages hold (Level01, Level02, ... without gaps)."""
    n = 0
    while App.StgIsExist("Levels/Level%02d.txt" % (n + 1)):
        n += 1
    return n


def load(number):
    data = App.StgStr("Levels/Level%02d.txt" % number)
    if data is None:
        raise LevelError("level %d is missing" % number)
    try:
        return Level(number, data.decode("utf-8"))
    except UnicodeDecodeError as e:
        raise LevelError("Levels/Level%02d.txt: not UTF-8 text (byte %d)" % (number, e.start)) from None
    except LevelError as e:
        raise LevelError("Levels/Level%02d.txt: %s" % (number, e)) from None
