"""SoundMod"""
# Generated from the engine's docstrings by tools/apidoc with docs/api.md:
# regenerate with `cmake --build build --target api_docs`, do not edit.
from typing import Any

class ModType:
    """Tracker music (XM and IT through DUMB, SKM through the optional player library); with a name it is opened at once."""
    def __init__(self, name: str | None = ...) -> None: ...
    def Close(self) -> None:
        """Stops and unloads the music."""
    def Free(self) -> None:
        """Stops and unloads the music (the same as Close)."""
    def Open(self, name: str) -> bool:
        """Loads tracker music name: name.xm, else name.it, else name.skm (through the optional player library)."""
    def Pause(self) -> None:
        """Pauses the music's stream."""
    def PosGet(self) -> float:
        """The playing position in seconds from the start of the song."""
    def SpeedSet(self, speed: float) -> None:
        """Plays faster or slower by the factor speed (at most 16; 0 holds the song in silence)."""
    def Start(self, loop: int = ..., volume: float = ..., position: int = ...) -> None:
        """Starts or continues playing at volume times the music level, from position (in seconds) after a Stop; ValueError when it cannot start."""
    def Stop(self) -> None:
        """Stops playing; Start continues from here."""
    def UnPause(self) -> None:
        """Resumes the music's stream."""
    def VolSet(self, volume: float) -> None:
        """Sets the volume factor (times the music level)."""
