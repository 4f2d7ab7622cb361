"""High scores, settings and SQL: each run scores some points, enters the
high-score table (kept in the settings store), counts the runs in a
setting and records itself in an SQLite database in the shared data folder.

Run: BRACKENFOLD_DATA=examples/scores build/brackenfold
Space scores 10 points; Enter ends the run and enters the table."""
import os

import App
import DDraw
import SQLite

App.GfxInit(0)
font = DDraw.PageNew("Font")
App.HScoreEnsure(1, 5, "Nobody")            # one row (a game mode) of five places
runs = (App.RCfgIntGet("ExampleRuns") or 0) + 1   # a value kept between runs (None at first)
App.RCfgIntSet("ExampleRuns", runs)

db = SQLite.DBType(os.path.join(App.AppPathGetCommon(), "example-scores.db"))
db.StmtBatch("CREATE TABLE IF NOT EXISTS runs(id INTEGER PRIMARY KEY, name TEXT, score INTEGER);")
state = {"score": 0, "place": None, "done": False, "frames": 0}


def SqlText(text):
    """Statements run as written: quote every text a player typed."""
    return "'" + text.replace("'", "''") + "'"


def EndRun():
    state["done"] = True
    state["place"] = App.HScoreBestPlace(0, state["score"], 0)   # 0 is best, None: missed
    name = "Player O'%d" % runs
    if state["place"] is not None:
        App.HScoreNameSet(0, state["place"], name[:14])   # saved at once
    db.StmtBatch("INSERT INTO runs(name, score) VALUES(%s, %d);" % (SqlText(name), state["score"]), False)


def update(step):
    state["frames"] += 1
    if not state["done"] and state["frames"] % 30 == 0:
        state["score"] += 5                 # a point source that needs no player
    if not state["done"] and state["frames"] == 200:
        EndRun()


def render():
    DDraw.RectFill(0, 0, 800, 600, DDraw.RGB(28, 20, 24))
    white, gold = DDraw.RGB(235, 235, 235), DDraw.RGB(255, 214, 96)
    font.TextOutLeft("run %d   score %d" % (runs, state["score"]), 60, 60, DDraw.OModeColorMultAlpha, gold)
    if not state["done"]:
        font.TextOutLeft("Space: +10   Enter: end the run", 60, 100, DDraw.OModeColorMultAlpha, white)
        return
    font.TextOutLeft("High scores", 60, 140, DDraw.OModeColorMultAlpha, gold)
    for i, (name, score) in enumerate(App.HScoreGet(0)):
        colour = gold if i == state["place"] else white
        font.TextOutLeft("%d. %-16s %6d" % (i + 1, name, score), 60, 180 + i * 28,
                         DDraw.OModeColorMultAlpha, colour)
    # Values come back as str (or None); the query keeps SQL's own order.
    row = list(db.Stmt("SELECT COUNT(*), MAX(score) FROM runs"))[0]
    font.TextOutLeft("database: %s runs, best %s" % row, 60, 360, DDraw.OModeColorMultAlpha, white)


def key(vkey, down):
    if not down:
        return
    if vkey == App.VK_ESCAPE:
        App.CycleStop()
    elif vkey == App.VK_SPACE and not state["done"]:
        state["score"] += 10
    elif vkey == App.VK_RETURN and not state["done"]:
        EndRun()


try:
    App.CycleRun(update, render, key)
finally:
    db.Close()
