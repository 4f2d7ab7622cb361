"""What the game remembers between runs: the level reached (settings store),
the high-score table (the engine's high-score functions, kept in the
settings store; names in any language, see `name_fits`) and each level's
best time (an SQLite database in the shared data folder, "pelk-times.db")."""
import os

import App
import SQLite

PLACES = 10
ROW = 0                       # one table: Pelk has one mode
DEFAULT_NAME = "Pelk"
REACHED = "LevelReached"

_db = None


def start():
    global _db
    App.HScoreDll()           # a high-score library beside the engine takes over
    App.HScoreEnsure(1, PLACES, DEFAULT_NAME)
    folder = App.AppPathGetCommon()
    path = os.path.join(folder, "pelk-times.db") if folder else ":memory:"
    try:
        _db = SQLite.DBType(path)
    except ValueError as e:
        print("Pelk: best times kept in memory only (%s)" % e)
        _db = SQLite.DBType(":memory:")
    _db.StmtBatch("CREATE TABLE IF NOT EXISTS times("
                  " level INTEGER NOT NULL, ticks INTEGER NOT NULL, player TEXT NOT NULL,"
                  " score INTEGER NOT NULL, at TEXT DEFAULT CURRENT_TIMESTAMP)", False)


def stop():
    global _db
    if _db is not None:
        _db.Close()
    _db = None


def sql_text(text):
    """A text as an SQL literal. The SQLite module runs statements as they
    are written (no parameters), so every text from the player is quoted."""
    return "'" + str(text).replace("'", "''") + "'"


def reached():
    """The highest level the player has reached (1 at first)."""
    return max(1, App.RCfgIntGet(REACHED, 1))


def reach(level):
    if level > reached():
        App.RCfgIntSet(REACHED, level)


def time_add(level, ticks, score):
    """Keeps a finished level's time (in ticks); True when it is the best yet."""
    best = time_best(level)
    name = App.HScoreDefaultName() or DEFAULT_NAME
    _db.StmtBatch("INSERT INTO times(level, ticks, player, score) VALUES(%d, %d, %s, %d)"
                  % (int(level), int(ticks), sql_text(name), int(score)), False)
    return best is None or ticks < best[0]


def time_best(level):
    """(ticks, player) of the level's best time, or None."""
    for row in _db.Stmt("SELECT ticks, player FROM times WHERE level = %d ORDER BY ticks, rowid LIMIT 1"
                        % int(level)):
        return int(row[0]), row[1]
    return None


def score_enter(score):
    """Enters a finished game's score; its place in the table (0 is best) or None."""
    return App.HScoreBestPlace(ROW, score, 0)


def name_fits(name):
    """True when the high-score table keeps all of name: at most
    App.HScoreNameLen characters when Latin-1 holds them, otherwise at most
    App.HScoreNameLen bytes of UTF-8 (the table cuts longer names)."""
    try:
        return len(name.encode("latin-1")) <= App.HScoreNameLen
    except UnicodeEncodeError:
        return len(name.encode("utf-8")) <= App.HScoreNameLen


def score_name(place, name):
    """Names a table entry as the player typed it."""
    App.HScoreNameSet(ROW, place, name or DEFAULT_NAME)


def scores():
    return App.HScoreGet(ROW)
