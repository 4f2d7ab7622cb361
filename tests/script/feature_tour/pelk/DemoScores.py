"""The demo's high scores and level statistics.

A run starts with the title screen: it counts the running score with the
engine's counters (10 points a second, 25 a key press). F2 ends the run and
shows the high-score table; a score that makes the table asks for the
player's name (the last name entered is offered), and Enter keeps it, which
also saves the table. Every run is stored in an SQL database in the shared
data folder ("pelk-stats.db"), and the screen shows each level's statistics
from it. F2 again goes back to the title and starts a new run.

With BRACKENFOLD_DEBUG_SCORES=NAME the demo ends its first run at once with
120 points and types NAME into the name entry, so a headless run shows the
screen; the name is kept when the demo ends."""
import os

import App
import DDraw
import DemoSound
import SQLite
from DemoText import Text

PLACES = 8
ROW = 0                      # one table row: the demo has one mode
DEFAULT_NAME = "Pelk"

WHITE = DDraw.RGB(255, 255, 255)
GOLD = DDraw.RGB(255, 214, 96)
PALE = DDraw.RGB(220, 232, 255)
DIM = DDraw.RGB(150, 160, 190)

_state = {
    "font": None, "db": None, "visible": False,
    "run_start": 0, "frames": 0, "keys": 0, "run_id": None,
    "place": None, "name": None, "stats": [],
}


def SqlText(text):
    """A text as an SQL literal. The SQLite module runs statements as they
    are written, so every text that comes from the player is quoted here."""
    return "'" + str(text).replace("'", "''") + "'"


def _open_db():
    folder = App.AppPathGetCommon()
    path = os.path.join(folder, "pelk-stats.db") if folder else ":memory:"
    try:
        db = SQLite.DBType(path)
    except ValueError as e:
        print("Brackenfold demo:", e, "- statistics kept in memory")
        db = SQLite.DBType(":memory:")
    db.StmtBatch("CREATE TABLE IF NOT EXISTS runs("
                 " id INTEGER PRIMARY KEY, level TEXT NOT NULL, score INTEGER NOT NULL,"
                 " seconds REAL NOT NULL, keys INTEGER NOT NULL, player TEXT,"
                 " ended TEXT DEFAULT CURRENT_TIMESTAMP)", False)
    return db


def start():
    """Prepares the table, the database and the font, and starts a run."""
    App.HScoreDll()  # a high-score library beside the engine takes over
    App.HScoreEnsure(1, PLACES, DEFAULT_NAME)
    _state["db"] = _open_db()
    _state["font"] = DDraw.PageNew("TextFont")
    _new_run()
    name = os.environ.get("BRACKENFOLD_DEBUG_SCORES")
    if name:
        App.HScoreScoreAdd(120)
        _end_run()
        if _state["name"] is not None:
            _state["name"] = name[:App.HScoreNameLen]


def stop():
    """Keeps a name being entered, then closes the database and the font."""
    if _state["name"] is not None:
        _keep_name()
    if _state["font"] is not None:
        _state["font"].Free()
    if _state["db"] is not None:
        _state["db"].Close()
    _state.update(font=None, db=None)


def _new_run():
    App.HScoreGameNew(3, 0)
    App.LogGameStart("demo")
    _state.update(run_start=App.TimeGet(), frames=0, keys=0, visible=False)


def _end_run():
    score = App.HScoreScoreGet()
    level = DemoSound.state or "title"
    seconds = (App.TimeGet() - _state["run_start"]) / 1000.0
    App.LogGameStop("demo")
    db = _state["db"]
    db.StmtBatch("INSERT INTO runs(level, score, seconds, keys) VALUES(%s, %d, %.3f, %d)"
                 % (SqlText(level), score, seconds, _state["keys"]), False)
    _state["run_id"] = db.GetLastRowId()
    place = App.HScoreBestPlace(ROW, score, 1 if level == "play" else 0)
    _state.update(visible=True, place=place, name=None)
    if place is not None:
        _state["name"] = App.HScoreNameGet(ROW, place)
    print("Brackenfold demo: run ended with %d points, place %s" % (score, place))
    _load_stats()


def _keep_name():
    name = _state["name"] or DEFAULT_NAME
    App.HScoreNameSet(ROW, _state["place"], name)  # saves the table
    _state["db"].StmtBatch("UPDATE runs SET player = %s WHERE id = %d"
                           % (SqlText(name), _state["run_id"]), False)
    print("Brackenfold demo: %s entered the table at place %d" % (name, _state["place"] + 1))
    _state["name"] = None
    _load_stats()


def _load_stats():
    stmt = _state["db"].Stmt("SELECT level, count(*), max(score), round(avg(seconds), 1),"
                             " (SELECT player FROM runs r WHERE r.level = runs.level AND player IS NOT NULL"
                             "  ORDER BY score DESC LIMIT 1)"
                             " FROM runs GROUP BY level ORDER BY level")
    _state["stats"] = list(stmt)


def on_key(vkey, down):
    """Handles F2 and the name entry; True when the key was used here."""
    if not down:
        return _state["name"] is not None
    if _state["name"] is not None:
        if vkey == App.VK_RETURN or vkey == App.VK_ESCAPE:
            _keep_name()
        elif vkey == App.VK_BACK:
            _state["name"] = _state["name"][:-1]
        else:
            ch = App.CtrlVKeyToChar(vkey)
            if ch is not None and ch >= 32 and len(_state["name"]) < App.HScoreNameLen:
                _state["name"] += chr(ch)
        return True
    if vkey == App.VK_F2:
        if _state["visible"]:
            _new_run()
        else:
            _end_run()
        return True
    if _state["visible"]:
        return vkey != App.VK_ESCAPE
    _state["keys"] += 1
    App.HScoreScoreAdd(25)
    return False


def _left(text, x, y, colour):
    _state["font"].TextOutLeft(text, x, y, DDraw.OModeColorMultAlpha, colour)


def _right(text, x, y, colour):
    _state["font"].TextOutRight(text, x, y, DDraw.OModeColorMultAlpha, colour)


def render():
    """Counts the run's time, then draws the corner hint or the screen."""
    font = _state["font"]
    if font is None:
        return
    if not _state["visible"]:
        _state["frames"] += 1
        if _state["frames"] % 6 == 0:
            App.HScoreScoreAdd(1)
        _right(Text("StrScoresOpen") % App.HScoreScoreGet(), 790, 24, PALE)
        return
    DDraw.RectFill(150, 40, 650, 560, DDraw.RGBA(8, 12, 40, 0xF0), DDraw.FModeAlpha)
    font.TextOutCenter(Text("StrScoresTitle"), 400, 84, DDraw.OModeColorMultAlpha, GOLD)
    entering = _state["name"] is not None
    for place, (name, score) in enumerate(App.HScoreGet(ROW)):
        y = 124 + place * 28
        colour = GOLD if place == _state["place"] else WHITE
        if entering and place == _state["place"]:
            caret = "_" if (App.TimeGet() // 400) % 2 == 0 else " "
            name = _state["name"] + caret
        _right("%d." % (place + 1), 220, y, colour)
        _left(name, 240, y, colour)
        _right(str(score), 560, y, colour)
    font.TextOutCenter(Text("StrScoresStats"), 400, 374, DDraw.OModeColorMultAlpha, GOLD)
    for i, (level, runs, best, seconds, player) in enumerate(_state["stats"][:4]):
        line = Text("StrScoresStatLine") % (level, int(runs), int(best), player or "-", float(seconds))
        font.TextOutCenter(line, 400, 408 + i * 26, DDraw.OModeColorMultAlpha, PALE)
    hint = "StrScoresEnter" if entering else "StrScoresBack"
    font.TextOutCenter(Text(hint), 400, 540, DDraw.OModeColorMultAlpha, DIM)
