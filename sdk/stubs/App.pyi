"""App"""
# Generated from the engine's docstrings by tools/apidoc with docs/api.md:
# regenerate with `cmake --build build --target api_docs`, do not edit.
from typing import Any, Callable

CtrlJoyBottom: int
CtrlJoyFire1: int
CtrlJoyFire2: int
CtrlJoyLeft: int
CtrlJoyRight: int
CtrlJoyTop: int
CtrlKeyBottom: int
CtrlKeyFire1: int
CtrlKeyFire2: int
CtrlKeyLeft: int
CtrlKeyRight: int
CtrlKeyTop: int
CtrlMouseLeft: int
CtrlMouseMid: int
CtrlMouseRight: int
GfxScaleFit: int
GfxScaleInteger: int
HScoreNameLen: int
PadAxisLeftX: int
PadAxisLeftY: int
PadAxisNumb: int
PadAxisRightX: int
PadAxisRightY: int
PadAxisTriggerLeft: int
PadAxisTriggerRight: int
PadButtonA: int
PadButtonB: int
PadButtonBack: int
PadButtonDpadDown: int
PadButtonDpadLeft: int
PadButtonDpadRight: int
PadButtonDpadUp: int
PadButtonGuide: int
PadButtonLeftShoulder: int
PadButtonLeftStick: int
PadButtonMisc1: int
PadButtonNumb: int
PadButtonPaddle1: int
PadButtonPaddle2: int
PadButtonPaddle3: int
PadButtonPaddle4: int
PadButtonRightShoulder: int
PadButtonRightStick: int
PadButtonStart: int
PadButtonTouchpad: int
PadButtonX: int
PadButtonY: int
PadEventAdded: int
PadEventAxis: int
PadEventButton: int
PadEventRemoved: int
PadNumbMax: int
ReStartModeCfg: int
ReStartModeNone: int
ReStartModeReStart: int
VKJoyBottom: int
VKJoyBtn1: int
VKJoyBtn2: int
VKJoyBtn3: int
VKJoyBtn4: int
VKJoyLeft: int
VKJoyRight: int
VKJoyTop: int
VK_BACK: int
VK_CONTROL: int
VK_DELETE: int
VK_DOWN: int
VK_END: int
VK_ESCAPE: int
VK_F1: int
VK_F10: int
VK_F11: int
VK_F12: int
VK_F2: int
VK_F3: int
VK_F4: int
VK_F5: int
VK_F6: int
VK_F7: int
VK_F8: int
VK_F9: int
VK_HOME: int
VK_LEFT: int
VK_MENU: int
VK_NEXT: int
VK_PAUSE: int
VK_PRIOR: int
VK_RETURN: int
VK_RIGHT: int
VK_SHIFT: int
VK_SPACE: int
VK_TAB: int
VK_UP: int

def AppExeNameGet() -> str:
    """The executable's file name without folder and extension."""

def AppPathGet() -> str:
    """The executable's folder, ending in a separator."""

def AppPathGetCommon() -> str:
    """The game's shared data folder ($XDG_DATA_HOME/<StrGameMaker>/<StrGameName>/ for a game that names itself in its string table, else $XDG_DATA_HOME/Wendmark/Brackenfold/), or '' when it could not be made."""

def AppStgAsDir(*args: Any) -> bool:
    """Always False: content is always read through the storages (a folder standing in for a storage included)."""

def AppVersionGet() -> str:
    """The engine's version ('0.1.0')."""

def AttrCheck(obj: object, path: str) -> bool:
    """True when every step of the dotted path below obj resolves."""

def AttrGet(obj: object, path: str, default: object = ...) -> Any:
    """The attribute at the dotted path ('a.b.c') below obj; default (when given) if a step fails, else ValueError."""

def AttrSet(obj: object, path: str, value: object) -> None:
    """Sets the attribute at the dotted path below obj; ValueError when a step fails."""

def CfgFullColorGet() -> int:
    """The colour depth of the settings in bits (16 or 32)."""

def CfgFullScrGet() -> bool:
    """True when the settings ask for full screen."""

def CfgFullScrSet(fullScreen: int, depth: int = ...) -> None:
    """Switches the display between full screen and a window (and the colour depth, 16 or 32 bits; 0 keeps it) and stores it in the settings."""

def CrcCalc(data: bytes | str) -> int:
    """The engine's 32-bit checksum of the bytes (or Latin-1 text), as a signed int."""

def CtrlCharToVKey(text: str) -> int:
    """The virtual-key code that types the first character of text on the current keyboard layout, 255 when none does."""

def CtrlJoyIsPresentCheck() -> bool:
    """True when a joystick was opened at start or a gamepad is connected now (pads plugged in while the game runs count from the next frame)."""

def CtrlJoyKeyCheck(binding: int) -> bool:
    """True while the joystick key bound to a game action is pressed (binding CtrlJoyLeft .."""

def CtrlJoyVKCheck(joyKey: int) -> bool:
    """True while joystick key joyKey (VKJoyLeft .."""

def CtrlKeyCheck(binding: int) -> bool:
    """True while the key bound to a game action is held (binding CtrlKeyLeft .."""

def CtrlKeyCheckAny() -> bool:
    """True while any key is held."""

def CtrlMouseGet() -> tuple[Any, ...]:
    """The pointer position in frame pixels."""

def CtrlMouseIsPresentCheck() -> bool:
    """True when the system has a mouse."""

def CtrlMouseKeyCheck(button: int) -> bool:
    """True while a mouse button is held (CtrlMouseLeft, CtrlMouseRight, CtrlMouseMid)."""

def CtrlMouseSet(x: int, y: int) -> None:
    """Moves the pointer to (x, y) in frame pixels; no move event follows."""

def CtrlMouseXGet() -> int:
    """The pointer's x in frame pixels."""

def CtrlMouseXSet(x: int) -> None:
    """Moves the pointer to x in frame pixels, keeping its y."""

def CtrlMouseYGet() -> int:
    """The pointer's y in frame pixels."""

def CtrlMouseYSet(y: int) -> None:
    """Moves the pointer to y in frame pixels, keeping its x."""

def CtrlTextGet() -> str:
    """The text typed since the last call (an empty string when none), as a str of any characters; at most 4096 bytes of UTF-8 wait between two calls."""

def CtrlTextStart() -> None:
    """Starts taking typed text (for a name entry): text the keyboard layout, dead keys, compose sequences and input methods make, in any script, gathers for CtrlTextGet."""

def CtrlTextStop() -> None:
    """Stops taking typed text; text not yet read is dropped."""

def CtrlVKeyCheck(vkey: int) -> bool:
    """True while the key with virtual-key code vkey (App.VK_*) is held."""

def CtrlVKeyNameGet(vkey: int) -> str:
    """The keyboard layout's name of the key ('Left', 'Enter'), or the empty string."""

def CtrlVKeyToChar(vkey: int) -> int | None:
    """The character code (Latin-1, an int: chr() makes it a str) the key with virtual-key code vkey types with the current shift state, e.g."""

def CycleReStart(mode: int) -> None:
    """Ends the frame cycle and, when Main has returned, runs the game again: ReStartModeReStart starts at once (a fresh interpreter, settings kept), ReStartModeCfg shows the configuration dialog first, ReStartModeNone ends the process."""

def CycleRun(update: Callable[..., Any], render: Callable[..., Any], key: Callable[..., Any] | None = ..., button: Callable[..., Any] | None = ..., move: Callable[..., Any] | None = ..., joystick: Callable[..., Any] | None = ...) -> None:
    """Runs the frame loop until CycleStop, CycleReStart, the window's close button or the frame limit ends it: each frame calls update(step) with the frame's step in ms, then render(); key(vkey, down), button(x, y, button, down), move(x, y) and joystick(key, pressed) receive input events."""

def CycleStop() -> None:
    """Ends the running frame cycle at its next idle moment; CycleRun then returns."""

def CycleTime() -> int:
    """The step of the last frame in ms (0 for frames while the window is inactive)."""

def ForEach(fn: Callable[..., Any], container: object) -> None:
    """Calls fn(item) for each item of container in order; an exception in fn is printed and ends the loop."""

def GfxFInit() -> None:
    """Releases the display device and closes the game window."""

def GfxInit(linearFilter: int) -> bool:
    """Opens the game window and the display device from the settings (800 x 600 frame, windowed or full screen); linearFilter smooths scaled images."""

def GfxScaleModeGet() -> int:
    """The scale mode set with GfxScaleModeSet."""

def GfxScaleModeSet(mode: int) -> None:
    """How the 800 x 600 frame fills a window of another size (the player resized it, full screen, HiDPI): GfxScaleFit (the default) scales it to fit with its aspect kept and black bars; GfxScaleInteger scales it by the largest whole factor that fits, for sharp pixel art (a window smaller than the frame still fits)."""

def GlLog(text: str) -> None:
    """Accepts a log text and drops it (there is no log file)."""

def HScoreBestPlace(row: int, score: int, entry: int) -> Any | None:
    """Enters score for the default player name into row above every entry it reaches; the place it took (0 is best), or None."""

def HScoreClear(name: str) -> None:
    """Refills every entry with its default: name and the score 5 x (places x (row + 1) - place)."""

def HScoreDefaultName() -> str | None:
    """The user's login name cut to 14 characters, or None."""

def HScoreDll() -> bool:
    """Binds the high-score library libHScoreDll.so for the rest of this pass; True when it is bound, and every HScore function then forwards to it."""

def HScoreEnsure(rows: int, places: int, name: str) -> None:
    """Makes a table of rows x places (each at most 255) filled with default entries for name, unless the table already has these counts."""

def HScoreGameNew(lives: int, second: int) -> None:
    """Starts a game: score 0 and the given lives (second goes to the library only)."""

def HScoreGet(row: int) -> list[Any]:
    """The entries of one row, best first."""

def HScoreLifeAdd(delta: int) -> None:
    """Adds delta to the lives (32-bit, wrapping)."""

def HScoreLifeGet() -> int:
    """The running game's lives."""

def HScoreLifeSet(value: int) -> None:
    """Sets the lives (32-bit)."""

def HScoreLoad(name: str | None = ...) -> bool:
    """Asks the high-score library to load a saved game; False locally."""

def HScoreLvlNew(level: int) -> None:
    """Tells the high-score library that a level starts; nothing locally."""

def HScoreNameGet(row: int, place: int) -> str:
    """The player name of one entry."""

def HScoreNameSet(row: int, place: int, name: str) -> None:
    """Renames one entry, makes the name the default player name, and saves the settings."""

def HScoreSave(name: str | None = ...) -> None:
    """Asks the high-score library to save the running game; nothing locally."""

def HScoreScoreAdd(delta: int) -> None:
    """Adds delta to the score (32-bit, wrapping)."""

def HScoreScoreGet() -> int:
    """The running game's score (unsigned 32-bit)."""

def HScoreScoreSet(value: int) -> None:
    """Sets the score (32-bit)."""

def HScoreSend() -> None:
    """Minimises the window and opens the high-score library's sending view; RuntimeError without the library."""

def HScoreTop() -> None:
    """Minimises the window and opens the high-score library's table view; RuntimeError without the library."""

def LogBonusCollect(bonus: str, detail: str) -> bool:
    """Logs a bonus collected; False without the event-log library."""

def LogBonusUse(bonus: str, detail: str) -> bool:
    """Logs a bonus used; False without the event-log library."""

def LogDll() -> bool:
    """True while the event-log library libevlogging.so is bound."""

def LogEvNegative(event: str, detail: str) -> bool:
    """Logs a bad event; False without the event-log library."""

def LogEvPositive(event: str, detail: str) -> bool:
    """Logs a good event; False without the event-log library."""

def LogGameStart(text: str) -> bool:
    """Logs the start of a game; False without the event-log library."""

def LogGameStop(text: str) -> bool:
    """Logs the end of a game; False without the event-log library."""

def LogIsSendEnabled() -> bool:
    """Whether the event-log library may send."""

def LogLvlStart(text: str) -> bool:
    """Logs the start of a level; False without the event-log library."""

def LogLvlStop(text: str) -> bool:
    """Logs the end of a level; False without the event-log library."""

def LogMenuChange(menu: str) -> bool:
    """Logs a change of menu; False without the event-log library."""

def LogSend() -> bool:
    """Asks the event-log library to send what it has logged."""

def LogStateChange(state: str, value: float) -> bool:
    """Logs a state and its number; False without the event-log library."""

def ModAlreadyStart() -> bool:
    """False when another process already shows this game's window (it is brought to the front); True otherwise."""

def ModClipSet(wanted: int = ...) -> None:
    """Confines the mouse pointer to the game window while it is active (False releases it)."""

def ModIsActive() -> bool:
    """True while the game window is the active window."""

def ModMinMainWnd(*args: Any) -> None:
    """Minimizes the game window; arguments are ignored."""

def ModSpawnProcess(file: str, params: str = ..., folder: str = ...) -> None:
    """Runs the executable file with params split like a command line (no shell) in folder; documents and URLs are opened with the desktop's default program."""

def PadAxisGet(pad: int, axis: int) -> float:
    """The position of an axis of gamepad `pad`: sticks (PadAxisLeftX .."""

def PadButtonCheck(pad: int, button: int) -> bool:
    """True while a button (PadButtonA .."""

def PadHandlerSet(handler: Callable[..., Any] | None) -> None:
    """Sets the gamepad event handler (None removes it)."""

def PadNameGet(pad: int) -> str | None:
    """The product name of gamepad `pad`, or None when no pad has that number."""

def PadNumbGet() -> int:
    """One more than the highest gamepad number in use, 0 without pads."""

def PadRumbleSet(pad: int, low: float, high: float, ms: int) -> bool:
    """Rumbles gamepad `pad` for ms milliseconds with the low- and high-frequency motors at strengths 0.0 to 1.0 (0, 0 stops it); False when the pad has no rumble or no pad has that number."""

def Quest(condition: object, a: object, b: object) -> Any:
    """Returns a when condition is true, else b."""

def RCfgIntGet(name: str, default: int | None = ..., currentUser: int = ...) -> int | None:
    """The number stored under the settings value name, or default when there is none."""

def RCfgIntSet(name: str, value: int, currentUser: int = ...) -> None:
    """Stores a signed 32-bit number under the settings value name; OSError when it cannot be stored, as for RCfgStrSet."""

def RCfgStrGet(name: str, default: str | None = ..., currentUser: int = ...) -> str | None:
    """The text stored under the settings value name, or default when there is none."""

def RCfgStrSet(name: str, text: str, currentUser: int = ...) -> None:
    """Stores text under the settings value name (the user's store, or the system-wide one with currentUser False)."""

def SndFInit() -> None:
    """Closes the sound device; the engine also closes it at the end of every run."""

def SndInit() -> bool:
    """Opens the sound device (16-bit stereo at 44100 Hz) with the effects and music levels of the settings; always True (without a device the sound goes to the null output)."""

def StgIsExist(name: str) -> bool:
    """True when a storage holds entry name (localized variant first)."""

def StgStr(name: str) -> bytes | None:
    """The bytes of storage entry name (localized variant first), or None when no storage holds it or it names a folder."""

def TimeGet() -> int:
    """The engine clock: ms of active play since the process started (32 bits, wraps)."""

def TimeIsPast(t: int) -> bool:
    """True when time t (ms of the engine clock) is not later than now, on the wrapping clock."""

def TimePast(t: int) -> int:
    """The engine clock minus time t in ms, as a signed 32-bit number (negative for a time still to come)."""

def TypeSome(obj: object, type: type) -> bool:
    """True when obj's type is exactly type (a subclass does not count)."""

class CustStgType:
    """A storage file a script opens by name, beside the game's own storages; with a name it opens at once (ValueError when it cannot)."""
    def __init__(self, name: str | None = ...) -> None: ...
    def Close(self) -> None:
        """Closes the storage; bytes already read stay valid."""
    def IsOpen(self) -> bool:
        """True while a storage is open."""
    def Open(self, name: str) -> bool:
        """Closes any open storage, then opens the storage file name (current folder, storage folder, executable's folder; a missing X.stg may be the folder X)."""
    def StgIsExist(self, name: str) -> bool:
        """True when this storage holds entry name; False when closed."""
    def StgStr(self, name: str) -> bytes | None:
        """The bytes of entry name of this storage (localized variant first), or None (also for a folder's name); RuntimeError when closed."""

class ProfTimerType:
    """A stopwatch on the high-resolution counter that adds up measured intervals."""
    def __init__(self) -> None: ...
    def Clear(self) -> None:
        """Forgets the time measured so far."""
    def ClearStart(self) -> None:
        """Forgets the time measured so far and starts measuring."""
    def Start(self) -> None:
        """Starts (or restarts) measuring an interval."""
    def Stop(self) -> None:
        """Adds the interval since Start to the measured time."""
    def TimeGet(self) -> float:
        """The measured time in seconds."""

class RandType:
    """A random-number generator (a 32-bit linear congruential generator seeded from the millisecond clock); arguments are ignored."""
    def __init__(self, *args: Any) -> None: ...
    def Bool(self) -> bool:
        """True or False, about evenly."""
    def FLim(self, x: float) -> float:
        """A random float from 0 towards x (x excluded)."""
    def FRange(self, a: float, b: float) -> float:
        """A random float from a towards b (b excluded)."""
    def Lim(self, n: int) -> int:
        """A random int from 0 to n - 1."""
    def List(self, seq: list[Any] | tuple[Any, ...]) -> None:
        """A random item of a list or tuple; ValueError when it is empty."""
    def ListSwap(self, lst: list[Any], count: int = ...) -> None:
        """Shuffles the list in place by length x count random swaps (count 0: length x 2); ValueError for a negative count or one past 32 bits."""
    def Prob(self, p: int, scale: int = ...) -> bool:
        """True with the probability p / scale."""
    def Range(self, a: int, b: int) -> int:
        """A random int from a up to but not including b (for a > b: from b + 1 to a); a when they are equal."""
