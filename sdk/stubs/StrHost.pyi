"""StrHost"""
# Generated from the engine's docstrings by tools/apidoc with docs/api.md:
# regenerate with `cmake --build build --target api_docs`, do not edit.
from typing import Any

def LangCurrNameGet() -> str:
    """The name of the current language."""

def LangIdSet(name: str) -> None:
    """Selects the language by name (letter case ignored; '' selects the first); it also selects localized storage entries."""

def LangNameGet(index: int) -> str:
    """The name of language index (0 .."""

def LangNumb() -> int:
    """The number of languages in the string table."""

def ModFInit() -> None:
    """Forgets the string table."""

def ModInit(name: str, language: str | None = ...) -> None:
    """Loads the string table from the storage entry name (for example 'strings.bin') in language (default the first); ValueError when it cannot."""

def StrGet(key: str, default: object = ...) -> str:
    """The text of key in the current language; default (when given, any object) for a missing key, else ValueError."""
