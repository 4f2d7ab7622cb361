"""DSound"""
# Generated from the engine's docstrings by tools/apidoc with docs/api.md:
# regenerate with `cmake --build build --target api_docs`, do not edit.
from typing import Any

ReUseDef: int
ReUseNone: int
ReUseTime: int
ReUseVol: int
VolTypeMus: int
VolTypeSnd: int

def BuffMake(name: str, voices: int = ..., volType: int = ...) -> BuffType:
    """Decodes the sound entry name (Ogg Vorbis, WAV or FLAC, any rate, converted to the device rate; tried as name, then with '.ogg', '.wav', '.flac') into a buffer with up to 1024 voices; ValueError when it cannot."""

def Pause(flag: int) -> None:
    """Pauses (True) or resumes (False) every sound."""

def ReUsePolSet(policy: int) -> None:
    """Sets the default voice reuse policy (ReUseTime, ReUseVol, ReUseNone) used by Play with ReUseDef."""

def StreamMake(name: str, volType: int = ...) -> StreamType:
    """Prepares the sound entry name (Ogg Vorbis, WAV or FLAC, found as for BuffMake) for streaming from the storage, converted to the device rate as it plays; ValueError when there is no such entry."""

def VolGet(volType: int) -> int:
    """The level (0 to 128) of VolTypeSnd or VolTypeMus."""

def VolMaxGet() -> int:
    """The highest level: 128."""

def VolSet(volType: int, level: int) -> None:
    """Sets the level (0 to 128) of VolTypeSnd or VolTypeMus, for the settings and every playing sound of that type."""

class BuffType:
    """A sound decoded whole into memory, played on up to its count of voices at once; made by DSound.BuffMake."""
    def Free(self) -> None:
        """Stops and releases the buffer's voices."""
    def Play(self, speed: float = ..., policy: int = ...) -> None:
        """Plays the sound on a free voice at the effects level, centred; speed scales the rate; policy says which playing voice may be taken when all play."""
    def PlayPan(self, left: int, right: int, speed: float = ..., policy: int = ...) -> None:
        """Plays the sound with the gains left and right (0 to 128, no level applied)."""
    def PlayPanF(self, left: float, right: float, speed: float = ..., policy: int = ...) -> None:
        """Plays the sound with gains of the effects level times the factors left and right."""

class StreamType:
    """A sound entry decoded while it plays; made by DSound.StreamMake."""
    def Free(self) -> None:
        """Stops the stream and releases its buffer and decoder."""
    def Play(self, loop: int = ..., factor: float = ...) -> None:
        """Plays the stream from its beginning at the music level times factor, looping when loop is true."""
    def Stop(self) -> None:
        """Stops the stream."""
