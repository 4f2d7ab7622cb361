"""BfTest"""
# Generated from the engine's docstrings by tools/apidoc with docs/api.md:
# regenerate with `cmake --build build --target api_docs`, do not edit.
from typing import Any

def AudioOutputName(*args: Any, **kwargs: Any) -> Any:
    ...

def AudioRender(*args: Any, **kwargs: Any) -> Any:
    ...

def AudioStreamsPlaying(*args: Any, **kwargs: Any) -> Any:
    ...

def CellLockGet(world: Any, x: Any, y: Any) -> int:
    """The cell's lock time."""

def CellObjs(world: Any, x: Any, y: Any) -> list[Any]:
    """Every object linked into the cell, killed and shadow ones too, in order."""

def CellTempGet(world: Any, x: Any, y: Any) -> int:
    """The cell's temperature time."""

def ClockAdvance(*args: Any, **kwargs: Any) -> Any:
    ...

def ClockAutoStep(*args: Any, **kwargs: Any) -> Any:
    ...

def ClockGet(*args: Any, **kwargs: Any) -> Any:
    ...

def ClockSet(*args: Any, **kwargs: Any) -> Any:
    ...

def Close(*args: Any, **kwargs: Any) -> Any:
    ...

def Defer(*args: Any, **kwargs: Any) -> Any:
    ...

def DesktopSet(*args: Any, **kwargs: Any) -> Any:
    ...

def Focus(*args: Any, **kwargs: Any) -> Any:
    ...

def FramePixel(*args: Any, **kwargs: Any) -> Any:
    ...

def FrameSave(*args: Any, **kwargs: Any) -> Any:
    ...

def FramesRun(*args: Any, **kwargs: Any) -> Any:
    ...

def GfxDeviceLose(*args: Any, **kwargs: Any) -> Any:
    ...

def GfxDeviceState(*args: Any, **kwargs: Any) -> Any:
    ...

def JoyAttach(*args: Any, **kwargs: Any) -> Any:
    ...

def JoyDetach(*args: Any, **kwargs: Any) -> Any:
    ...

def JoyFailQueries(*args: Any, **kwargs: Any) -> Any:
    ...

def JoySet(*args: Any, **kwargs: Any) -> Any:
    ...

def KeyDown(*args: Any, **kwargs: Any) -> Any:
    ...

def KeyUp(*args: Any, **kwargs: Any) -> Any:
    ...

def Minimize(*args: Any, **kwargs: Any) -> Any:
    ...

def MouseButton(*args: Any, **kwargs: Any) -> Any:
    ...

def MouseMove(*args: Any, **kwargs: Any) -> Any:
    ...

def MousePresentSet(*args: Any, **kwargs: Any) -> Any:
    ...

def Move(*args: Any, **kwargs: Any) -> Any:
    ...

def ObjSpringGet(obj: Any) -> tuple[Any, ...]:
    """The spring offset, its velocity and whether it runs."""

def Pending(*args: Any, **kwargs: Any) -> Any:
    ...

def PointerSet(*args: Any, **kwargs: Any) -> Any:
    ...

def Restore(*args: Any, **kwargs: Any) -> Any:
    ...

def VideoName(*args: Any, **kwargs: Any) -> Any:
    ...

def Waits(*args: Any, **kwargs: Any) -> Any:
    ...

def WindowInfo(*args: Any, **kwargs: Any) -> Any:
    ...

def WorldClockSet(ms: Any) -> None:
    """The engine time the game framework reads (None: the engine clock again)."""
