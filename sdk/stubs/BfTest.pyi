"""BfTest"""
# Generated from the engine's docstrings by tools/apidoc with docs/api.md:
# regenerate with `cmake --build build --target api_docs`, do not edit.
from typing import Any

def AudioOutputName() -> str:
    """The sound output: sdl, null, capture or off."""

def AudioRender(frames: Any) -> bytes:
    """With BRACKENFOLD_AUDIO=capture: mixes the next frames (44100 a second) and returns them as interleaved signed 16-bit little-endian stereo samples."""

def AudioStreamsPlaying() -> int:
    """The streams on the playing list."""

def CellLockGet(world: Any, x: Any, y: Any) -> int:
    """The cell's lock time."""

def CellObjs(world: Any, x: Any, y: Any) -> list[Any]:
    """Every object linked into the cell, killed and shadow ones too, in order."""

def CellTempGet(world: Any, x: Any, y: Any) -> int:
    """The cell's temperature time."""

def ClockAdvance(ms: Any) -> None:
    """Takes the frame clock over and moves it on by ms milliseconds."""

def ClockAutoStep(ms: Any) -> None:
    """Takes the frame clock over and adds ms milliseconds on every loop pass."""

def ClockGet() -> int:
    """The frame clock in milliseconds."""

def ClockSet(ms: Any) -> None:
    """Takes the frame clock over and sets it to ms milliseconds; from then on it moves only when told."""

def Close() -> None:
    """Queues a close request, as the window's close button does."""

def Defer(flag: Any) -> None:
    """While on, queued messages are held until the engine next waits for one."""

def DesktopSet(w: Any, h: Any, bits: Any, readable: Any = ...) -> None:
    """The desktop the next window sees: w x h pixels of bits colour depth; readable False makes it unreadable."""

def Focus(flag: Any) -> None:
    """The user activates (True) or deactivates (False) the window."""

def FramePixel(x: Any, y: Any) -> int:
    """The colour 0xRRGGBB of frame pixel (x, y) of the last drawn frame."""

def FrameRect(l: Any, t: Any, r: Any, b: Any) -> bytes:
    """The pixels of a rectangle of the last drawn frame."""

def FrameSave(path: Any) -> None:
    """Writes the last drawn frame to path as a PNG file."""

def FramesRun() -> int:
    """The frames the process has run so far."""

def GfxDeviceLose(n: Any) -> None:
    """The display device reports itself lost for the next n frame starts, then recovers."""

def GfxDeviceState() -> tuple[Any, ...]:
    """The renderer's name, the resources lost, the texture format, the slot count and the slot limit."""

def JoyAttach(lo: Any, hi: Any) -> None:
    """Attaches a virtual joystick whose axes run lo..hi, opened as at start-up."""

def JoyDetach() -> None:
    """Detaches the virtual joystick."""

def JoyFailQueries(flag: Any) -> None:
    """While on, queries of the virtual joystick fail."""

def JoySet(x: Any, y: Any, buttons: Any = ...) -> None:
    """The virtual joystick's axes (lo..hi) and buttons (a bit a button)."""

def KeyDown(vkey: Any, repeat: Any = ..., sys: Any = ...) -> None:
    """Queues a key-down message for virtual-key code vkey (repeat: an auto-repeat; sys: a system key)."""

def KeyUp(vkey: Any, sys: Any = ...) -> None:
    """Queues a key-up message for virtual-key code vkey."""

def Minimize() -> None:
    """The user minimizes the window."""

def MouseButton(button: Any, down: Any) -> None:
    """Queues a button message (0 left, 1 right, 2 middle; down True when pressed) at the pointer."""

def MouseMove(x: Any, y: Any) -> None:
    """Moves the pointer to (x, y) frame pixels and queues a move message."""

def MousePresentSet(flag: Any) -> None:
    """Whether the system reports a mouse."""

def Move(x: Any, y: Any) -> None:
    """The user moves the window to (x, y) desktop pixels."""

def ObjSpringGet(obj: Any) -> tuple[Any, ...]:
    """The spring offset, its velocity and whether it runs."""

def PadAttach() -> int:
    """Plugs in a virtual gamepad with every standard button and axis; returns its test number for the calls below (not its App pad number)."""

def PadAxisSet(pad: Any, axis: Any, value: Any) -> None:
    """Moves an axis (App.PadAxis*) of virtual pad `pad` to value -1.0 .."""

def PadButtonSet(pad: Any, button: Any, down: Any) -> None:
    """Presses (down true) or releases a button (App.PadButton*) of virtual pad `pad`."""

def PadDetach(pad: Any) -> None:
    """Pulls out virtual pad `pad`."""

def PadRumbleGet(pad: Any) -> tuple[Any, ...]:
    """The motor strengths 0.0 .."""

def Pending() -> int:
    """The messages queued and not yet taken."""

def PointerSet(x: Any, y: Any) -> None:
    """Puts the pointer at (x, y) frame pixels without a move message."""

def Restore() -> None:
    """The user restores the minimized window."""

def TextType(text: Any) -> None:
    """Queues typed text as the platform's text input would deliver it (a message of the headless backend, an SDL text event with the SDL one); it reaches App.CtrlTextGet while text input is on."""

def VideoName() -> str:
    """The video backend's name (headless or sdl)."""

def Waits() -> int:
    """How often the engine waited for a message so far."""

def WindowInfo() -> dict[str, Any] | None:
    """The window's title, place, size and state, or None without a window."""

def WorldClockSet(ms: Any) -> None:
    """The engine time the game framework reads (None: the engine clock again)."""
