"""SQLite"""
# Generated from the engine's docstrings by tools/apidoc with docs/api.md:
# regenerate with `cmake --build build --target api_docs`, do not edit.
from typing import Any

class DBType:
    """An SQL database in a file (SQLite 3); with a path the file is opened, created when missing, else the object starts closed."""
    def __init__(self, path: str | None = ..., mode: int = ...) -> None: ...
    def Close(self) -> None:
        """Closes the database if it is open."""
    def GetLastRowId(self) -> int:
        """The row id of the last row inserted through this database."""
    def IsOpen(self) -> bool:
        """True while a database is open."""
    def Open(self, path: str, mode: int = ...) -> bool:
        """Closes an open database, then opens (creating when missing) the database file at path; False leaves the object closed."""
    def Stmt(self, sql: str) -> StmtType:
        """Compiles the first statement of sql and runs it up to its first row; RuntimeError with SQLite's message on failure."""
    def StmtBatch(self, sql: str, ignore: int = ...) -> None:
        """Runs every statement of sql once, in order; unless ignore, the first failing statement stops the batch with RuntimeError."""

class StmtType:
    """A running query made by DBType.Stmt; iterating yields each row: None for no columns, the value itself for one column, else a tuple of str and None (SQL NULL) in column order."""
    def __init__(self) -> None: ...
