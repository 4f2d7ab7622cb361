"""BfTest"""
# Generated from the engine's docstrings by tools/apidoc with docs/api.md:
# regenerate with `cmake --build build --target api_docs`, do not edit.
from typing import Any
import GameBase

def AudioOutputName() -> str:
    """The sound output: sdl, null, capture or off."""

def AudioRender(frames: int) -> bytes:
    """With BRACKENFOLD_AUDIO=capture: mixes the next frames (44100 a second) and returns them as interleaved signed 16-bit little-endian stereo samples."""

def AudioStreamsPlaying() -> int:
    """The streams on the playing list."""

def CellLockGet(world: GameBase.WorldListType, x: int, y: int) -> int:
    """The cell's lock time."""

def CellObjs(world: GameBase.WorldListType, x: int, y: int) -> list[Any]:
    """Every object linked into the cell, killed and shadow ones too, in order."""

def CellTempGet(world: GameBase.WorldListType, x: int, y: int) -> int:
    """The cell's temperature time."""

def ClockAdvance(ms: int) -> None:
    """Takes the frame clock over and moves it on by ms milliseconds."""

def ClockAutoStep(ms: int) -> None:
    """Takes the frame clock over and adds ms milliseconds on every loop pass."""

def ClockGet() -> int:
    """The frame clock in milliseconds."""

def ClockSet(ms: int) -> None:
    """Takes the frame clock over and sets it to ms milliseconds; from then on it moves only when told."""

def Close() -> None:
    """Queues a close request, as the window's close button does."""

def Defer(flag: int) -> None:
    """While on, queued messages are held until the engine next waits for one."""

def DesktopSet(w: int, h: int, bits: int, readable: int = ...) -> None:
    """The desktop the next window sees: w x h pixels of bits colour depth; readable False makes it unreadable."""

def Focus(flag: int) -> None:
    """The user activates (True) or deactivates (False) the window."""

def FramePixel(x: int, y: int) -> int:
    """The colour 0xRRGGBB of frame pixel (x, y) of the last drawn frame."""

def FrameRect(left: int, top: int, right: int, bottom: int) -> bytes:
    """The pixels of a rectangle of the last drawn frame."""

def FrameSave(path: str) -> None:
    """Writes the last drawn frame to path as a PNG file."""

def FramesRun() -> int:
    """The frames the process has run so far."""

def GfxDeviceLose(n: int) -> None:
    """The display device reports itself lost for the next n frame starts, then recovers."""

def GfxDeviceState() -> tuple[Any, ...]:
    """The renderer's name, the resources lost, the texture format, the slot count and the slot limit."""

def JoyAttach(lo: int, hi: int) -> None:
    """Attaches a virtual joystick whose axes run lo..hi, opened as at start-up."""

def JoyDetach() -> None:
    """Detaches the virtual joystick."""

def JoyFailQueries(flag: int) -> None:
    """While on, queries of the virtual joystick fail."""

def JoySet(x: int, y: int, buttons: int = ...) -> None:
    """The virtual joystick's axes (lo..hi) and buttons (a bit a button)."""

def KeyDown(vkey: int, repeat: int = ..., sys: int = ...) -> None:
    """Queues a key-down message for virtual-key code vkey (repeat: an auto-repeat; sys: a system key)."""

def KeyUp(vkey: int, sys: int = ...) -> None:
    """Queues a key-up message for virtual-key code vkey."""

def Minimize() -> None:
    """The user minimizes the window."""

def MouseButton(button: int, down: int) -> None:
    """Queues a button message (0 left, 1 right, 2 middle; down True when pressed) at the pointer."""

def MouseMove(x: int, y: int) -> None:
    """Moves the pointer to (x, y) frame pixels and queues a move message."""

def MousePresentSet(flag: int) -> None:
    """Whether the system reports a mouse."""

def Move(x: int, y: int) -> None:
    """The user moves the window to (x, y) desktop pixels."""

def ObjSpringGet(obj: GameBase.ObjBaseType | GameBase.WorldBaseType) -> tuple[Any, ...]:
    """The spring offset, its velocity and whether it runs."""

def PadAttach() -> int:
    """Plugs in a virtual gamepad with every standard button and axis; returns its test number for the calls below (not its App pad number)."""

def PadAxisSet(pad: int, axis: int, value: float) -> None:
    """Moves an axis (App.PadAxis*) of virtual pad `pad` to value -1.0 .."""

def PadButtonSet(pad: int, button: int, down: int) -> None:
    """Presses (down true) or releases a button (App.PadButton*) of virtual pad `pad`."""

def PadDetach(pad: int) -> None:
    """Pulls out virtual pad `pad`."""

def PadRumbleGet(pad: int) -> tuple[Any, ...]:
    """The motor strengths 0.0 .."""

def Pending() -> int:
    """The messages queued and not yet taken."""

def PointerSet(x: int, y: int) -> None:
    """Puts the pointer at (x, y) frame pixels without a move message."""

def Restore() -> None:
    """The user restores the minimized window."""

def TextType(text: str) -> None:
    """Queues typed text as the platform's text input would deliver it (a message of the headless backend, an SDL text event with the SDL one); it reaches App.CtrlTextGet while text input is on."""

def VideoName() -> str:
    """The video backend's name (headless or sdl)."""

def Waits() -> int:
    """How often the engine waited for a message so far."""

def WindowInfo() -> dict[str, Any] | None:
    """The window's title, place, size and state, or None without a window."""

def WorldClockSet(ms: int | None) -> None:
    """The engine time the game framework reads (None: the engine clock again)."""
