"""Calls that pass a wrong argument type to an engine function. Each line is
marked to expect mypy's arg-type (or call-arg) error; the check runs with
--warn-unused-ignores, so it fails when the stubs stop catching one."""
import App
import DDraw
import DSound
import GameBase
import SQLite
import StrHost

page = DDraw.PageNew("Font")
page.TextOutLeft("score", "10", 20)  # type: ignore[arg-type]
page.AnimOut("run0", 10.0, 20.0)  # type: ignore[arg-type]
DDraw.RectFill(0, 0, 10, 10, "red")  # type: ignore[arg-type]
DDraw.TransRot("90")  # type: ignore[arg-type]
DSound.BuffMake(42)  # type: ignore[arg-type]
StrHost.StrGet(7)  # type: ignore[arg-type]
App.TimePast("now")  # type: ignore[arg-type]
GameBase.PntAdd((1.5, 2.0), (1, 2))  # type: ignore[arg-type]
GameBase.Parts2D().AddText(page, 100, 50, 0.0, 0.0)  # type: ignore[arg-type]
GameBase.Parts2D().AddSeq(page, 0, 10, 0.0, 0.0, colour="white")  # type: ignore[arg-type]
GameBase.Parts2D().AddSeq(page, 0, 10, 0.0, 0.0, ulColour=1)  # type: ignore[call-arg]
SQLite.DBType().Stmt(b"SELECT 1")  # type: ignore[arg-type]

# The older keyword spellings still type-check.
GameBase.Parts2D().AddSeq(page, 0, 10, 0.0, 0.0, ulOMode=DDraw.OModeAdd, ulColor=-1)
page.AnimListOutEx([(0, 1.0, 2.0)], ulOMode=1, ulColor=-1)
