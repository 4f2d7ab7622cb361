"""The game framework: free objects and their lists, tile worlds, particles, ambient sounds, containers, timers and geometry helpers, run in C++."""
# Generated from the engine's docstrings by tools/apidoc with docs/api.md:
# regenerate with `cmake --build build --target api_docs`, do not edit.
from typing import Any, Callable
import CustImg
import DDraw

Dir8Bottom: int
Dir8BottomLeft: int
Dir8Last: int
Dir8Left: int
Dir8LeftTop: int
Dir8RightBottom: int
Dir8Top: int
Dir8TopRight: int
Dir8right: int
DirBottom: int
DirLast: int
DirLeft: int
DirMaskAll: int
DirMaskPos: int
DirMaskVert: int
DirRight: int
DirTop: int
OEvOnAnimEnd: int
OEvOnKill: int
OEvOnOutBottom: int
OEvOnOutLeft: int
OEvOnOutRight: int
OEvOnOutTop: int
OEvOnRender: int
OEvOnTimeEnd: int
OEvOnTimeEnd2: int
WEvObjHere: int
WEvOnAnimEnd: int
WEvOnCell: int
WEvOnCell05: int
WEvOnCycle: int
WEvOnDistHOutRaw: int
WEvOnFall: int
WEvOnKill: int
WEvOnSlide: int
WEvOnTimeEnd: int

def ExpStiff(current: float, target: float, e: float) -> float:
    """target + (current - target) * exp(e); with e = -k * dt an exponential approach."""

def F2IC(f: float) -> int:
    """Rounded toward zero."""

def F2ID(f: float) -> int:
    """Rounded down (Float2IntDown)."""

def F2IN(f: float) -> int:
    """Nearest integer, ties to even (Float2IntNear)."""

def F2IU(f: float) -> int:
    """Rounded up (Float2IntUp)."""

def FDC(a: float, b: float) -> int:
    """a / b rounded toward zero."""

def FDD(a: float, b: float) -> int:
    """a / b rounded down."""

def FDN(a: float, b: float) -> int:
    """a / b rounded to nearest, ties to even."""

def FDU(a: float, b: float) -> int:
    """a / b rounded up."""

def FRectCenterGet(fr: tuple[float, float, float, float]) -> tuple[Any, ...]:
    """Centre."""

def FRectCenterXGet(fr: tuple[float, float, float, float]) -> float:
    """(left + right) * 0.5."""

def FRectCenterYGet(fr: tuple[float, float, float, float]) -> float:
    """(top + bottom) * 0.5."""

def FRectMakeCenterSize(center: tuple[float, float], size: tuple[float, float]) -> tuple[Any, ...]:
    """Float rectangle of size around center."""

def FRectMakeConerSize(corner: tuple[float, float], size: tuple[float, float]) -> tuple[Any, ...]:
    """Float rectangle of size with its top-left at corner."""

def FRectMove(fr: tuple[float, float, float, float], v: tuple[float, float]) -> tuple[Any, ...]:
    """fr moved by the vector v."""

def FRectMoveX(fr: tuple[float, float, float, float], dx: float) -> tuple[Any, ...]:
    """fr moved by dx."""

def FRectMoveY(fr: tuple[float, float, float, float], dy: float) -> tuple[Any, ...]:
    """fr moved by dy."""

def FRectMult(fr: tuple[float, float, float, float], k: float) -> tuple[Any, ...]:
    """All four values times k."""

def FRectPntCheck(fr: tuple[float, float, float, float], v: tuple[float, float]) -> bool:
    """True when v lies inside fr (right and bottom outside)."""

def FRectShrink(fr: tuple[float, float, float, float], dx: float, dy: float) -> tuple[Any, ...]:
    """Each side moved inward by dx or dy."""

def FRectSizeGet(fr: tuple[float, float, float, float]) -> tuple[Any, ...]:
    """Width and height."""

def FRectSizeXGet(fr: tuple[float, float, float, float]) -> float:
    """right - left."""

def FRectSizeYGet(fr: tuple[float, float, float, float]) -> float:
    """bottom - top."""

def FTC(x: float, step: float) -> float:
    """x snapped toward zero to a multiple of step."""

def FTD(x: float, step: float) -> float:
    """x snapped down to a multiple of step."""

def FTN(x: float, step: float) -> float:
    """x snapped to the nearest multiple of step."""

def FTU(x: float, step: float) -> float:
    """x snapped up to a multiple of step."""

def Float2IntDown(f: float) -> int:
    """Rounded down (toward -inf)."""

def Float2IntNear(f: float) -> int:
    """Nearest integer, ties to even."""

def Float2IntUp(f: float) -> int:
    """Rounded up (toward +inf)."""

def FloatDivChop(a: float, b: float) -> int:
    """a / b rounded toward zero."""

def FloatDivDown(a: float, b: float) -> int:
    """a / b rounded down."""

def FloatDivNear(a: float, b: float) -> int:
    """a / b rounded to nearest, ties to even."""

def FloatDivUp(a: float, b: float) -> int:
    """a / b rounded up."""

def FloatTrimDown(x: float, step: float) -> float:
    """x snapped down to a multiple of step."""

def FloatTrimNear(x: float, step: float) -> float:
    """x snapped to the nearest multiple of step."""

def FloatTrimUp(x: float, step: float) -> float:
    """x snapped up to a multiple of step."""

def PntAdd(p1: tuple[int, int], p2: tuple[int, int]) -> tuple[Any, ...]:
    """Sum of two points."""

def PntBlockDiv(p1: tuple[int, int], p2: tuple[int, int]) -> tuple[Any, ...]:
    """Component-wise quotient toward zero."""

def PntBlockMod(p1: tuple[int, int], p2: tuple[int, int]) -> tuple[Any, ...]:
    """Component-wise remainder with the sign of p1."""

def PntBlockMul(p1: tuple[int, int], p2: tuple[int, int]) -> tuple[Any, ...]:
    """Component-wise product."""

def PntBlockMulDiv(p: tuple[int, int], mul: tuple[int, int], div: tuple[int, int]) -> tuple[Any, ...]:
    """Component-wise p * mul / div, toward zero."""

def PntByDir(dir: int, length: int) -> tuple[Any, ...]:
    """A step of length pixels in direction dir (0 left, 1 up, 2 right, 3 down)."""

def PntDirGet(p: tuple[int, int], minor: int = ...) -> Any:
    """Direction of the dominant axis (ties horizontal), or of the other axis with minor."""

def PntDiv(p: tuple[int, int], k: int) -> tuple[Any, ...]:
    """Both coordinates divided by k, toward zero."""

def PntIsSome(p1: tuple[int, int], p2: tuple[int, int]) -> bool:
    """True when the points are equal."""

def PntIsZero(p: tuple[int, int]) -> bool:
    """True for (0, 0)."""

def PntLenGet(p: tuple[int, int]) -> float:
    """Length of the point as a vector."""

def PntMax(p1: tuple[int, int], p2: tuple[int, int]) -> tuple[Any, ...]:
    """Component-wise maximum."""

def PntMin(p1: tuple[int, int], p2: tuple[int, int]) -> tuple[Any, ...]:
    """Component-wise minimum."""

def PntMul(p: tuple[int, int], k: int) -> tuple[Any, ...]:
    """Both coordinates times k."""

def PntMulDiv(p: tuple[int, int], mul: int, div: int) -> tuple[Any, ...]:
    """Both coordinates times mul (32-bit), then divided by div toward zero."""

def PntRotate180(p: tuple[int, int]) -> tuple[Any, ...]:
    """Half turn: (-x, -y)."""

def PntRotate270(p: tuple[int, int]) -> tuple[Any, ...]:
    """Three quarter turns: (x, y) becomes (-y, x)."""

def PntRotate90(p: tuple[int, int]) -> tuple[Any, ...]:
    """Quarter turn on the screen: (x, y) becomes (y, -x), right turns up."""

def PntSub(p1: tuple[int, int], p2: tuple[int, int]) -> tuple[Any, ...]:
    """Difference p1 - p2."""

def RectAnd(r1: tuple[int, int, int, int], r2: tuple[int, int, int, int]) -> tuple[Any, ...]:
    """Intersection (may be empty)."""

def RectCenterGet(r: tuple[int, int, int, int]) -> tuple[Any, ...]:
    """Centre, halves taken toward zero."""

def RectCenterXGet(r: tuple[int, int, int, int]) -> int:
    """(left + right) / 2 toward zero."""

def RectCenterYGet(r: tuple[int, int, int, int]) -> int:
    """(top + bottom) / 2 toward zero."""

def RectConerFitTo(r: tuple[int, int, int, int], corner: tuple[int, int], bounds: tuple[int, int, int, int]) -> tuple[Any, ...]:
    """r clipped to bounds, corner moved by what was cut from the left and top."""

def RectFitTo(r: tuple[int, int, int, int], bounds: tuple[int, int, int, int]) -> tuple[Any, ...]:
    """r clipped to bounds."""

def RectHeightGet(r: tuple[int, int, int, int]) -> int:
    """bottom - top."""

def RectIsEmpty(r: tuple[int, int, int, int]) -> bool:
    """True unless r has area."""

def RectMakeCenterSize(center: tuple[int, int], size: tuple[int, int]) -> tuple[Any, ...]:
    """Rectangle of size around center."""

def RectMakeConerSize(corner: tuple[int, int], size: tuple[int, int]) -> tuple[Any, ...]:
    """Rectangle of size with its top-left at corner."""

def RectMove(r: tuple[int, int, int, int], d: tuple[int, int]) -> tuple[Any, ...]:
    """r moved by the point d."""

def RectMoveX(r: tuple[int, int, int, int], dx: int) -> tuple[Any, ...]:
    """r moved by dx pixels."""

def RectMoveY(r: tuple[int, int, int, int], dy: int) -> tuple[Any, ...]:
    """r moved by dy pixels."""

def RectOr(r1: tuple[int, int, int, int], r2: tuple[int, int, int, int]) -> tuple[Any, ...]:
    """Bounding rectangle of both."""

def RectPntCheck(r: tuple[int, int, int, int], p: tuple[int, int]) -> bool:
    """True when p lies inside r (right and bottom outside)."""

def RectPntDir8Get(r: tuple[int, int, int, int], p: tuple[int, int]) -> tuple[Any, ...]:
    """Where p lies around r (0 left ..."""

def RectShrink(r: tuple[int, int, int, int], d: tuple[int, int]) -> tuple[Any, ...]:
    """Each side moved inward by d (x for left and right, y for top and bottom)."""

def RectSizeGet(r: tuple[int, int, int, int]) -> tuple[Any, ...]:
    """Width and height."""

def RectSizeXGet(r: tuple[int, int, int, int]) -> int:
    """right - left (RectWidthGet)."""

def RectSizeYGet(r: tuple[int, int, int, int]) -> int:
    """bottom - top (RectHeightGet)."""

def RectWidthGet(r: tuple[int, int, int, int]) -> int:
    """right - left."""

def SinCosStep(s1: float, c1: float, s2: float, c2: float) -> tuple[Any, ...]:
    """Sine and cosine of the sum of two angles given theirs."""

def StiffCalc(target: float, pos: float, vel: float, dt: int, w: float, d: float, restPos: float, limit: float, restVel: float) -> tuple[Any, ...]:
    """One step of a damped spring: w angular frequency and d damping exponent per unit of dt."""

def Trim(value: float, low: float, high: float) -> float:
    """value limited to low .."""

def VecAdd(v1: tuple[float, float], v2: tuple[float, float]) -> tuple[Any, ...]:
    """Sum of two vectors."""

def VecAddVal(v: tuple[float, float], k: float) -> tuple[Any, ...]:
    """k added to both components."""

def VecAngleGet(v: tuple[float, float]) -> float:
    """Angle from +x toward +y in (0, 2pi] radians; 0 for a vector near zero."""

def VecBlockDiv(v1: tuple[float, float], v2: tuple[float, float]) -> tuple[Any, ...]:
    """Component-wise quotient."""

def VecBlockMult(v1: tuple[float, float], v2: tuple[float, float]) -> tuple[Any, ...]:
    """Component-wise product."""

def VecByDir(dir: int, length: float) -> tuple[Any, ...]:
    """A vector of length in direction dir (0 left, 1 up, 2 right, 3 down)."""

def VecDirGet(v: tuple[float, float]) -> Any:
    """Direction of the dominant axis (ties horizontal)."""

def VecDiv(v: tuple[float, float], k: float) -> tuple[Any, ...]:
    """Both components times 1/k."""

def VecDotProd(v1: tuple[float, float], v2: tuple[float, float]) -> float:
    """Dot product."""

def VecFitRect(v: tuple[float, float], r: tuple[int, int, int, int]) -> tuple[Any, ...]:
    """v limited to left .."""

def VecLenGet(v: tuple[float, float]) -> float:
    """Length."""

def VecMakeLen(v: tuple[float, float], length: float, default: object = ...) -> tuple[Any, ...]:
    """v scaled to length; for a zero vector default, or ValueError without one."""

def VecMakeUnit(v: tuple[float, float]) -> tuple[Any, ...]:
    """Unit vector along v; ValueError for a zero vector."""

def VecMult(v: tuple[float, float], k: float) -> tuple[Any, ...]:
    """Both components times k."""

def VecPolar(length: float, angle: float) -> tuple[Any, ...]:
    """(length sin angle, length cos angle); angle 0 points down."""

def VecProjTo(base: tuple[float, float], v: tuple[float, float]) -> tuple[Any, ...]:
    """Projection of v onto base (v itself for a zero base)."""

def VecRotate(v: tuple[float, float], angle: float) -> tuple[Any, ...]:
    """v turned by angle radians (positive turns right toward up on the screen)."""

def VecRotate180(v: tuple[float, float]) -> tuple[Any, ...]:
    """Half turn: (-x, -y)."""

def VecRotate270(v: tuple[float, float]) -> tuple[Any, ...]:
    """Three quarter turns: (-y, x)."""

def VecRotate90(v: tuple[float, float]) -> tuple[Any, ...]:
    """Quarter turn: (y, -x)."""

def VecSquaredGet(v: tuple[float, float]) -> float:
    """Squared length."""

def VecSub(v1: tuple[float, float], v2: tuple[float, float]) -> tuple[Any, ...]:
    """Difference v1 - v2."""

def VecSubVal(v: tuple[float, float], k: float) -> tuple[Any, ...]:
    """k subtracted from both components."""

def VecToPnt(v: tuple[float, float]) -> tuple[Any, ...]:
    """Both components rounded to the nearest integer, ties to even."""

class AmbSndGroupType:
    """A group of an ambient sound list, made by AmbSndListType.Add; world objects join it by naming it in their AmbSnd attribute."""

class AmbSndListType:
    """An ambient sound list: groups of random timers that call a handler for nearby world objects; the handler plays the sound."""
    def __init__(self) -> None: ...
    def Add(self, handler: Callable[..., Any], data: object, ulMinDelay: int, ulMaxDelay: int, ulTimers: int, fRadius: float) -> AmbSndGroupType:
        """Adds a group with ulTimers random timers (delays in engine milliseconds)."""
    def Cycle(self, world: WorldListType, fX: float, fY: float) -> None:
        """Runs the due timers of every group for the objects of world, with the listener at cell (fX, fY)."""
    def FlushAll(self) -> None:
        """Removes every group (objects keep their AmbSnd attributes)."""

class Array2DType:
    """A fixed grid of sizeX by sizeY object slots, all None at first."""
    def __init__(self, sizeX: int, sizeY: int) -> None: ...
    ulSizeX: Any
    ulSizeY: Any
    def FlushAll(self) -> None:
        """Every slot back to None."""
    def ObjGet(self, x: int, y: int, default: object = ...) -> Any:
        """The object in slot (x, y); outside the grid default, or ValueError without one."""
    def ObjRgnCalc(self, x0: int = ..., y0: int = ..., x1: int = ..., y1: int = ...) -> int:
        """Number of slots other than None in x0 <= x < x1, y0 <= y < y1."""
    def ObjSet(self, x: int, y: int, obj: object) -> None:
        """Stores obj in slot (x, y)."""

class FlagArray:
    """A fixed grid of sizeX by sizeY bits, all clear at first."""
    def __init__(self, sizeX: int, sizeY: int) -> None: ...
    def Get(self, x: int, y: int, default: object = ...) -> bool:
        """Bit (x, y); outside the grid default, or ValueError without one."""
    def Set(self, x: int, y: int, value: int) -> bool:
        """Sets (value non-zero) or clears bit (x, y); returns its previous state."""
    def SetAll(self, value: int = ...) -> None:
        """Sets (value non-zero) or clears every bit."""

class ObjBaseType:
    """A free game object: position, velocity, spring, animation and event slots, cycled by an ObjListType."""
    def __init__(self) -> None: ...
    AInds: DDraw.AnimType | int | None
    AMode: int
    APage: DDraw.PageType | None
    DInds: DDraw.AnimType | int | None
    DMode: int
    RPass: int
    fAInd: float
    fASpeed: float
    fSX: float
    fSY: float
    fX: float
    fY: float
    def EvDataGet(self, slot: int) -> float:
        """The datum of event slot 0..8."""
    def EvDataSet(self, slot: int, data: float) -> None:
        """Sets the datum of event slot 0..8."""
    def EvFixGeom(self, dx: float, dy: float) -> None:
        """Shifts the bounds of the out-left/right slots by dx and out-top/bottom by dy (pixels)."""
    def EvGet(self, slot: int) -> Any:
        """The handler in event slot 0..8, or None."""
    def EvSet(self, slot: int, handler: Callable[..., Any] | None, data: float = ...) -> Any:
        """Puts a handler (None empties) and its float datum into event slot 0..8."""
    def FlagGet(self) -> bool:
        """The script flag, free for the game's use."""
    def FlagSet(self, value: int = ...) -> bool:
        """Sets or clears the script flag; returns its previous state."""
    def StateFlagGet(self) -> bool:
        """The script flag, free for the game's use."""
    def StateFlagSet(self, value: int = ...) -> bool:
        """Sets or clears the script flag; returns its previous state."""
    def StateHide(self) -> None:
        """Hides the object from list rendering."""
    def StateIsKilled(self) -> bool:
        """True when the object is killed."""
    def StateIsShow(self) -> bool:
        """True when the object is not hidden."""
    def StateKill(self) -> None:
        """Marks the object killed; ListFlushKilled removes it from its list."""
    def StateMoveFreeze(self) -> None:
        """Freezes the object: ListCycle skips it (no motion, animation, spring or events)."""
    def StateMoveUnFreeze(self) -> None:
        """Lets ListCycle run the object again."""
    def StateSCycle(self) -> None:
        """Makes ListCycle advance the object by its second time step from now on."""
    def StateShow(self) -> None:
        """Shows a hidden object again."""
    def StiffSetK(self, w: float, d: float) -> None:
        """Spring constants: angular frequency w and damping exponent d (negative decays), per time unit."""
    def StiffSetPos(self, dx: float, dy: float) -> None:
        """Adds to the drawn image's spring offset (pixels) and starts the spring."""
    def StiffSetSp(self, vx: float, vy: float) -> None:
        """Replaces the spring's velocity (pixels per time unit) and starts the spring."""

class ObjListIterType:
    """Iterator over a list's objects, front to back, killed ones included."""

class ObjListType:
    """A list of free objects (ObjBaseType), advanced once per frame with ListCycle."""
    def __init__(self) -> None: ...
    def CountCalc(self) -> int:
        """The number of objects."""
    def FlushAll(self) -> None:
        """Removes every object, emptying its event slots and pages; no kill handlers run."""
    def IsContainCheck(self) -> bool:
        """True when the list has an object."""
    def IsEmptyCheck(self) -> bool:
        """True when the list has no object."""
    def ListCountCalc(self) -> int:
        """The number of objects."""
    def ListCycle(self, dt: float, dt2: float) -> None:
        """One frame: springs, motion, animation, bound and countdown events of every object; dt2 for objects on the second time step."""
    def ListFlagSet(self, value: int = ...) -> None:
        """Sets or clears every object's script flag."""
    def ListFlushKilled(self, notify: int = ...) -> bool:
        """Removes killed objects (calling OEvOnKill when notify); True if any."""
    def ListLenCalc(self) -> int:
        """The number of objects."""
    def ListMove(self, dx: float, dy: float) -> None:
        """Moves every object by (dx, dy) pixels."""
    def ListObjFind(self, obj: ObjBaseType, default: object = ...) -> int:
        """The position of obj from the front (from 0); when absent the default."""
    def ListPhisTime(self, distance: float) -> float:
        """The time the fastest object needs for distance; 10000.0 when none moves."""
    def ListRenderPlain(self, shadow: int = ..., dx: int = ..., dy: int = ..., left: int = ..., top: int = ..., right: int = ..., bottom: int = ...) -> None:
        """Draws every object that is neither killed nor hidden, in list order, at floor(fX + spring x) + dx, floor(fY + spring y) + dy pixels: its AInds frame with AMode, then OEvOnRender(obj, x, y); with shadow set its DInds frame (in step with AInds) with DMode and no events."""
    def ListTypeCheck(self, cls: type) -> bool:
        """True when a live object is an instance of cls."""
    def ListTypeCheckExact(self, type: type) -> bool:
        """True when a live object is exactly of type."""
    def ListTypeCount(self, cls: type) -> int:
        """The number of live objects that are instances of cls."""
    def ListTypeCountExact(self, type: type) -> int:
        """The number of live objects exactly of type."""
    def ListTypeDump(self, cls: type) -> list[Any]:
        """The live objects that are instances of cls, in list order."""
    def ListTypeDumpExact(self, type: type) -> list[Any]:
        """The live objects exactly of type, in list order."""
    def ObjAdd(self, obj: ObjBaseType, back: int = ...) -> Any:
        """Links a detached ObjBaseType at the back (front when back is 0)."""
    def ObjBackGet(self) -> Any:
        """The last object."""
    def ObjBackPop(self) -> Any:
        """Unlinks and returns the last object."""
    def ObjByNumGet(self, n: int, default: object = ...) -> Any:
        """The n-th object from the front (from 0); past the end the default."""
    def ObjDel(self, obj: ObjBaseType) -> None:
        """Unlinks an object of this list."""
    def ObjFrontGet(self) -> Any:
        """The first object."""
    def ObjFrontPop(self) -> Any:
        """Unlinks and returns the first object."""
    def PntTransDump(self, x: int, y: int) -> list[Any]:
        """The objects whose current frame has a solid mask pixel at (x, y), in list order."""
    def PntTransGet(self, x: int, y: int) -> Any:
        """The first object whose current frame has a solid mask pixel at (x, y), or None."""

class Parts2D:
    """A particle system in screen pixels holding at most maxCount particles (sparks, debris, floating texts), cycled in ticks and drawn by its own Render; when it is full the oldest particle that is not pinned makes room."""
    def __init__(self, maxCount: int = ...) -> None: ...
    def AddSeq(self, page: DDraw.PageType, pSeq: DDraw.AnimType | int, lTime: int, fX: float, fY: float, fSX: float = ..., fSY: float = ..., fRotA: float = ..., SRotA: float | tuple[tuple[float, float], ...] | None = ..., fScale: float = ..., SScale: float | tuple[tuple[float, float], ...] | None = ..., colour: int = ..., mode: int = ..., SColor: tuple[tuple[float, float], ...] | None = ..., bPin: int = ..., bLooped: int = ..., *, pPage: DDraw.PageType = ..., ulColor: int = ..., ulOMode: int = ...) -> None:
        """Adds a particle showing the frames of pSeq (a DDraw.AnimType of page, or one frame index) from frame 0, each for lTime ticks, anchored at (fX, fY) in pixels and moving (fSX, fSY) pixels per tick."""
    def AddText(self, page: DDraw.PageType, text: str, wLiveTime: int, fX: float, fY: float, fSX: float = ..., fSY: float = ..., fRotA: float = ..., SRotA: float | tuple[tuple[float, float], ...] | None = ..., fScale: float = ..., SScale: float | tuple[tuple[float, float], ...] | None = ..., mode: int = ..., colour: int = ..., SColor: tuple[tuple[float, float], ...] | None = ..., bPin: int = ..., bLooped: int = ..., bCenter: int = ..., *, Page: DDraw.PageType = ..., Text: str = ..., ulOMode: int = ..., ulColor: int = ...) -> None:
        """Adds a text particle drawn with the font page at (floor(fX), fY), centred on it when bCenter is set, living wLiveTime ticks; the other arguments are those of AddSeq."""
    def Cycle(self, ticks: int) -> None:
        """Moves every particle on by ticks: position, angle, scale and colour, then the text's life or the sequence's frame; particles that end are removed."""
    def FixGeom(self, dx: float, dy: float, dvx: float = ..., dvy: float = ...) -> None:
        """Moves every particle by (dx, dy) pixels and adds (dvx, dvy) to its velocity (a scroll, a gust)."""
    def FlushAll(self) -> None:
        """Removes every particle and sets the tick count to 0."""
    def NumbGet(self) -> int:
        """The number of particles."""
    def Render(self, dx: int = ..., dy: int = ...) -> None:
        """Draws every particle, oldest first, at its position plus (dx, dy) pixels, turned and scaled about that point on top of the current transform."""

class QueueType:
    """A double-ended queue of objects; iter() gives a cursor for inserting and deleting in the middle."""
    def __init__(self) -> None: ...
    def BackGet(self) -> Any:
        """The last item; IndexError when empty."""
    def BackPop(self) -> Any:
        """Removes and returns the last item; IndexError when empty."""
    def BackPush(self, obj: object) -> None:
        """Puts obj after the last item."""
    def Copy(self, queue: QueueType) -> None:
        """Appends every item of queue, in its order (a queue copied into itself doubles)."""
    def CountCalc(self) -> int:
        """Number of items, counted by walking the queue."""
    def FindAndDel(self, obj: object) -> bool:
        """Removes the first item that is obj itself (not merely equal); True if one was removed."""
    def FindCheck(self, obj: object) -> bool:
        """True when obj itself is in the queue."""
    def FlushAll(self) -> None:
        """Removes every item."""
    def FrontGet(self) -> Any:
        """The first item; IndexError when empty."""
    def FrontPop(self) -> Any:
        """Removes and returns the first item; IndexError when empty."""
    def FrontPush(self, obj: object) -> None:
        """Puts obj before the first item."""
    def IsContain(self) -> bool:
        """True when the queue holds at least one item."""
    def IsEmpty(self) -> bool:
        """True when the queue holds no item."""
    def IsEmptyCheck(self) -> bool:
        """True when the queue holds no item."""
    def IterDelAllAfter(self, iter: QueueTypeIterType) -> None:
        """Removes the iterator's current item and every item after it; the iterator ends exhausted."""
    def IterDelAllBefore(self, iter: QueueTypeIterType) -> None:
        """Removes the current item and those before it except the first; the iterator ends on the first."""
    def IterDelAndNext(self, iter: QueueTypeIterType) -> Any:
        """Removes and returns the iterator's current item; the iterator moves to the next."""
    def IterInsAfter(self, iter: QueueTypeIterType, obj: object) -> None:
        """Inserts obj after the item the iterator returned last (at the back when none)."""
    def IterInsBefore(self, iter: QueueTypeIterType, obj: object) -> None:
        """Inserts obj before the item the iterator returned last (at the back when none)."""

class QueueTypeIterType:
    """A cursor over a QueueType, made by iter(queue); it stays on the next item when the one it stood on is removed."""

class TSrvItemType:
    """A pending call of a TSrvType, returned by its Add; pass it to Del to cancel the call."""

class TSrvType:
    """A timer service: calls script callables when its clock, advanced by Cycle, passes their due time."""
    def __init__(self) -> None: ...
    def Add(self, delay: int, callable: Callable[..., Any], args: tuple[Any, ...] = ..., kwargs: dict[str, Any] = ...) -> TSrvItemType:
        """Calls callable(*args, **kwargs) once the clock has advanced by delay ms; items due together fire in the order added."""
    def Cycle(self, elapsed: int) -> None:
        """Advances the clock by elapsed ms and fires every item that has fallen due; exceptions are printed and the rest still fire; SystemExit and KeyboardInterrupt end the call and are raised."""
    def Del(self, item: TSrvItemType) -> None:
        """Cancels a pending item; ValueError when it is not pending in this service."""
    def FlushAll(self) -> None:
        """Cancels every pending item."""

class WorldBaseType:
    """An object of a tile world: it stands on a cell (ulCellX, ulCellY) with a shift in cells, glides between cells and carries ten event slots."""
    def __init__(self) -> None: ...
    AInds: DDraw.AnimType | int | None
    AInds2: DDraw.AnimType | int | None
    AInds20: DDraw.AnimType | int | None
    AIndsBk: DDraw.AnimType | int | None
    AIndsOvr: DDraw.AnimType | int | None
    AMode: int
    AMode2: int
    AModeBk: int
    AModeOvr: int
    APage: DDraw.PageType | None
    APage2: DDraw.PageType | None
    APageBk: DDraw.PageType | None
    APageOvr: DDraw.PageType | None
    AmbSnd: Any
    DInds: DDraw.AnimType | int | None
    DPage: DDraw.PageType | None
    RPass: int
    fAInd: float
    fASpeed: float
    fASpeedBk: float
    fASpeedOvr: float
    fShX: float
    fShY: float
    fShZ: float
    ulCMask: int
    ulCMask2: int
    ulCellX: int
    ulCellY: int
    def AnimIndGet(self) -> int:
        """The current frame number: AInds at fAInd (rounded, modulo its length), or AInds when it is an integer, else 0."""
    def AnimLenGet(self) -> int:
        """The number of frames of AInds (1 unless an animation)."""
    def AnimTimeGet(self) -> int:
        """The frame count divided by fASpeed, truncated: the animation's time (0 when stopped)."""
    def CoordGet(self) -> tuple[Any, ...]:
        """The position in cells, cell plus shift, as floats."""
    def CoordNearGet(self) -> tuple[Any, ...]:
        """The position in cells rounded to the nearest integers (ties to even)."""
    def CoordXGet(self) -> float:
        """ulCellX + fShX, in cells."""
    def CoordYGet(self) -> float:
        """ulCellY + fShY, in cells."""
    def EvCollSet(self, handler: Callable[..., Any] | None, mask: int) -> None:
        """The ListCollide handler, called with (obj, other) for objects in the same cell whose ulCMask meets mask; None removes the handler and keeps the mask."""
    def EvDataGet(self, slot: int) -> float:
        """The datum of event slot 0..9."""
    def EvDataSet(self, slot: int, data: float) -> None:
        """Sets the datum of event slot 0..9."""
    def EvGet(self, slot: int) -> Any:
        """The handler in event slot 0..9, or None."""
    def EvSet(self, slot: int, handler: Callable[..., Any] | None, data: float = ...) -> Any:
        """Puts a handler (None empties) and its float datum into event slot 0..9 (WEv...)."""
    def FlagGet(self) -> bool:
        """The script flag, free for the game's use."""
    def FlagSet(self, value: int = ...) -> bool:
        """Sets or clears the script flag; returns its previous state."""
    def LockDirSet(self, dir: int, value: int = ...) -> None:
        """Sets or clears the lock against direction dir (0..3; larger counts as 3)."""
    def MoveDirGet(self, secondary: int = ...) -> int:
        """The direction of the channel (0..3, 4 for none)."""
    def MoveDirSet(self, dir: int, secondary: int = ...) -> None:
        """Stores the channel's direction without starting a move."""
    def MoveIsDo(self, secondary: int = ...) -> bool:
        """True while the channel moves."""
    def MoveIsNo(self, secondary: int = ...) -> bool:
        """True while the channel is still."""
    def MoveSpeedGet(self, secondary: int = ...) -> float:
        """The speed of the channel, in cells per time unit."""
    def MoveVecGet(self) -> tuple[Any, ...]:
        """The velocity of the moving channel (secondary first), in cells per time unit."""
    def ObjRender(self, world: WorldListType, x: int, y: int, background: int = ..., left: int = ..., top: int = ..., right: int = ..., bottom: int = ...) -> None:
        """Draws this object at (x, y) as a world draws it: its main layers (shadow when the object of the cell below receives it, second page behind, main frame, second page in front, overlay on the engine clock), or with background set its background layer only."""
    def State2Hide(self) -> None:
        """Hides the object from sorted rendering only."""
    def State2IsShow(self) -> bool:
        """True when the object is not hidden from sorted rendering."""
    def State2Show(self) -> None:
        """Returns the object to sorted rendering."""
    def StateFallSlide2MaskGet(self) -> bool:
        """True when the fall and slide check uses the second blocking mask."""
    def StateFallSlide2MaskSet(self, value: int = ...) -> bool:
        """Makes the fall and slide check use the world's second blocking mask; returns the previous state."""
    def StateFlagGet(self) -> bool:
        """The script flag, free for the game's use."""
    def StateFlagSet(self, value: int = ...) -> bool:
        """Sets or clears the script flag; returns its previous state."""
    def StateHide(self) -> None:
        """Hides the object: not drawn, and out of the cell lists from the next cycle or pump."""
    def StateIsKilled(self) -> bool:
        """True when the object is killed."""
    def StateIsShow(self) -> bool:
        """True when the object is not hidden."""
    def StateKill(self) -> None:
        """Marks the object killed; ListFlushKilled removes it from its world."""
    def StateMoveFreeze(self) -> None:
        """Freezes the object in the world cycle."""
    def StateMoveUnFreeze(self) -> None:
        """Lets the world cycle run it again."""
    def StateSCycle(self) -> None:
        """Makes the world cycle advance the object by its second time step from now on."""
    def StateShow(self) -> None:
        """Shows a hidden object again."""
    def StiffSetK(self, w: float, d: float) -> None:
        """Spring constants: angular frequency w and damping exponent d (negative decays), per time unit."""
    def StiffSetPos(self, dx: float, dy: float) -> None:
        """Replaces the drawn spring offset (pixels) and starts the spring."""
    def StiffSetSp(self, vx: float, vy: float) -> None:
        """Replaces the spring's velocity (pixels per time unit) and starts the spring."""

class WorldListIterType:
    """Iterator over a world's objects, front to back, killed ones included."""

class WorldListType:
    """A tile world: a grid of cells (fShX x fShY pixels each) and the world objects standing in them."""
    def __init__(self, ulSizeX: int, ulSizeY: int, fShX: float, fShY: float, fShZX: float, fShZY: float, ulFallSlideLockTime: int, ulCMaskNotEmpty: int, ulCMaskNotEmpty2: int, ulCMaskRoundCap: int, ulCMaskShadowObj: int, ulCMaskPartCollide: int, ulCMaskReciveShadow: int, ulPartsListMax: int, fPartsAirMult: float, fPartsResp: float) -> None: ...
    lScrX: int
    lScrY: int
    ulDirBottom: int
    ulSizeX: int
    ulSizeY: int
    def CMask2Check(self, mask: int) -> bool:
        """True when some object's ulCMask2 meets mask (killed ones too)."""
    def CMask2Count(self, mask: int) -> int:
        """The number of objects whose ulCMask2 meets mask."""
    def CMask2Dump(self, mask: int) -> list[Any]:
        """The objects whose ulCMask2 meets mask, in list order."""
    def CMaskCheck(self, mask: int) -> bool:
        """True when some object's ulCMask meets mask (killed ones too)."""
    def CMaskCount(self, mask: int) -> int:
        """The number of objects whose ulCMask meets mask."""
    def CMaskDump(self, mask: int) -> list[Any]:
        """The objects whose ulCMask meets mask, in list order."""
    def Cell2Scr(self, x: int, y: int) -> tuple[Any, ...]:
        """The screen pixel of cell (x, y): lScrX + floor(x * fShX), lScrY + floor(y * fShY)."""
    def Cell2ScrF(self, x: float, y: float) -> tuple[Any, ...]:
        """The screen pixel of the float cell position (x, y), as Cell2Scr."""
    def Cell2World(self, x: float, y: float) -> tuple[Any, ...]:
        """Cell coordinates times the cell size, rounded to the nearest pixel (ties to even)."""
    def Cell2WorldF(self, x: float, y: float) -> tuple[Any, ...]:
        """Cell coordinates times the cell size, as floats (pixels)."""
    def CellByDir(self, cell: WorldBaseType | tuple[int, int], dir: int) -> tuple[Any, ...]:
        """The neighbour of the cell in direction dir (0..3), without range check."""
    def CellDirLocked(self, cell: WorldBaseType | tuple[int, int], dir: int, default: object) -> bool:
        """True when an object in the cell is locked against dir."""
    def CellFallSlideTry(self, cell: WorldBaseType | tuple[int, int]) -> None:
        """Runs the fall and slide check for every object linked into the cell, in order."""
    def CellFlagGet(self, cell: WorldBaseType | tuple[int, int], default: object) -> bool:
        """The cell flag."""
    def CellFlagSet(self, cell: WorldBaseType | tuple[int, int], value: int = ...) -> bool:
        """Stores the cell flag; returns its previous state."""
    def CellFlagSetAll(self, value: int = ...) -> None:
        """Sets or clears every cell flag."""
    def CellIsOkCheck(self, cell: WorldBaseType | tuple[int, int]) -> bool:
        """True when the cell (an object or (x, y)) lies in the grid."""
    def CellLastTimeGood(self, cell: WorldBaseType | tuple[int, int], default: object) -> bool:
        """True when the cell's lock time has passed."""
    def CellLastTimeSet(self, cell: WorldBaseType | tuple[int, int], duration: int = ...) -> None:
        """Locks the cell until now + duration (ms) unless it is locked longer; cells outside the grid are ignored."""
    def CellObjCheck(self, cell: WorldBaseType | tuple[int, int], mask: int = ..., excludeMask: int = ..., default: object = ..., excluded: WorldBaseType | None = ..., cls: type | None = ...) -> bool:
        """True when CellObjGet would find an object."""
    def CellObjCount(self, cell: WorldBaseType | tuple[int, int], mask: int = ..., excludeMask: int = ..., default: object = ..., excluded: WorldBaseType | None = ..., cls: type | None = ...) -> int:
        """The number of objects CellObjGet would accept."""
    def CellObjDump(self, cell: WorldBaseType | tuple[int, int], mask: int = ..., excludeMask: int = ..., default: object = ..., excluded: WorldBaseType | None = ..., cls: type | None = ...) -> list[Any]:
        """Every object CellObjGet would accept, in cell order."""
    def CellObjGet(self, cell: WorldBaseType | tuple[int, int], mask: int = ..., excludeMask: int = ..., default: object = ..., excluded: WorldBaseType | None = ..., cls: type | None = ...) -> Any:
        """The first live object linked into the cell whose ulCMask meets mask (any non-shadow object for 0) and not excludeMask, that is not excluded and is an instance of cls; else the default."""
    def CellObjStill(self, cell: WorldBaseType | tuple[int, int], default: object) -> bool:
        """True when no non-shadow object in the cell is moving."""
    def CellObjStillOrDir(self, cell: WorldBaseType | tuple[int, int], dir: int, default: object) -> bool:
        """True when every non-shadow object in the cell is still or moves on the primary channel only, in direction dir."""
    def CellTempAdd(self, x: int, y: int, duration: int) -> bool:
        """When the cell's temperature time has passed, sets it to now + duration (ms) and answers True; else False."""
    def CellTempSetAll(self, value: int) -> None:
        """Sets every cell's temperature time to the low 31 bits of value (ms)."""
    def CountCalc(self) -> int:
        """The number of objects."""
    def EdColAdd(self, x: int) -> None:
        """Inserts an empty column at x (0..ulSizeX); the columns from x move one right."""
    def EdColDel(self, x: int) -> None:
        """Deletes column x (0..ulSizeX-1): its objects are killed, its particles destroyed."""
    def EdLineAdd(self, y: int) -> None:
        """Inserts an empty row at y (0..ulSizeY); the rows from y move one down with their objects."""
    def EdLineDel(self, y: int) -> None:
        """Deletes row y (0..ulSizeY-1): its objects are killed, its particles destroyed, the rows below move up."""
    def FlushAll(self) -> None:
        """Removes every object (no kill handlers run), the rotation callback and the grid: the world is 0 by 0 until it is constructed again."""
    def IsContainCheck(self) -> bool:
        """True when the world has an object."""
    def IsEmptyCheck(self) -> bool:
        """True when the world has no object."""
    def ListCollide(self) -> None:
        """Calls each collision handler with (obj, other) for the live objects in obj's cell whose ulCMask meets its collision mask; True removes the handler."""
    def ListCycle(self, dt: float, dt2: float, quiet: int = ...) -> None:
        """One frame of the world: springs, glides with their arrival and half-way events, animations, countdowns and cell membership; dt2 for objects on the second time step; quiet fires only WEvOnCell."""
    def ListFallSlideCycle(self) -> bool:
        """The check for every resting object, from the last row up; True if any was."""
    def ListFlagSet(self, value: int = ...) -> None:
        """Sets or clears every object's script flag."""
    def ListFlushKilled(self, notify: int) -> bool:
        """Removes the killed objects, calling WEvOnKill when notify; True if any."""
    def ListLenCalc(self) -> int:
        """The number of objects."""
    def ListPhisTime(self, distance: float) -> float:
        """distance divided by the fastest secondary-channel speed of a shown object; 10000.0 when none moves."""
    def ListRender(self, left: int = ..., top: int = ..., right: int = ..., bottom: int = ...) -> None:
        """Draws the render list in order: particles of cell entries, background and main layers of objects."""
    def ListRenderCust(self, img: CustImg.ImgType) -> None:
        """Draws the current AInds frame of every object entry on an image page into the CustImg.ImgType img at its render list position, blended."""
    def ListRenderMap(self, img: CustImg.ImgType, mx: int, my: int) -> None:
        """Draws a scaled map of the render list's objects into the CustImg.ImgType img: with kx = mx // int(fShX) and ky = my // int(fShY), each object's current frame, anchored at its cell (ulCellX, ulCellY) taken as pixels, is copied scaled by kx, ky (clipped to the image)."""
    def ListRenderPlain(self, left: int = ..., top: int = ..., right: int = ..., bottom: int = ...) -> None:
        """Draws every object that is neither killed nor hidden, in list order, at lScrX + floor(fShX * (ulCellX + obj.fShX)), lScrY + floor(fShY * (ulCellY + obj.fShY)): background layer, then main layers."""
    def ListRenderSort(self, left: int, top: int, right: int, bottom: int, exclude: int = ..., noShift: int = ...) -> None:
        """Rebuilds the render list: the cells holding particles and the objects (not hidden, not hidden from sorted rendering, ulCMask not meeting exclude) whose screen position lies in the window (left, top, right, bottom), bounds included; with noShift objects stand on whole cells and a running rotation is not applied."""
    def ListSpatalPump(self) -> None:
        """Links every object that belongs in its cell (not killed, not hidden, ulCMask not 0) and unlinks every other one."""
    def ListTypeCheck(self, cls: type) -> bool:
        """True when a live object is an instance of cls."""
    def ListTypeCheckExact(self, type: type) -> bool:
        """True when a live object is exactly of type."""
    def ListTypeCount(self, cls: type) -> int:
        """The number of live objects that are instances of cls."""
    def ListTypeCountExact(self, type: type) -> int:
        """The number of live objects exactly of type."""
    def ListTypeDump(self, cls: type) -> list[Any]:
        """The live objects that are instances of cls, in list order."""
    def ListTypeDumpExact(self, type: type) -> list[Any]:
        """The live objects exactly of type, in list order."""
    def Obj2Scr(self, obj: WorldBaseType) -> tuple[Any, ...]:
        """The object's screen position, rounded."""
    def Obj2ScrF(self, obj: WorldBaseType) -> tuple[Any, ...]:
        """The object's screen position, as floats."""
    def Obj2World(self, obj: WorldBaseType) -> tuple[Any, ...]:
        """The object's position (cell plus shift) in world pixels, rounded."""
    def Obj2WorldF(self, obj: WorldBaseType) -> tuple[Any, ...]:
        """The object's position in world pixels, as floats."""
    def ObjAdd(self, obj: WorldBaseType, x: int, y: int, fShX: float = ..., fShY: float = ..., silent: int = ...) -> Any:
        """Puts a WorldBaseType on cell (x, y) with the shifts (cells) at the front of the world, announcing it in its cell (WEvObjHere) unless silent."""
    def ObjBackGet(self) -> Any:
        """The last object."""
    def ObjBackPop(self) -> Any:
        """Takes out and returns the last object."""
    def ObjByInd(self, n: int) -> Any:
        """The n-th object from the front (from 0)."""
    def ObjDel(self, obj: WorldBaseType) -> None:
        """Takes an object out of the world and of its cell (locking a cell it leaves)."""
    def ObjFallSlide(self, obj: WorldBaseType) -> bool:
        """The fall and slide check of one object: WEvOnFall when the cell below (ulDirBottom) is open, WEvOnSlide(obj, side1, side2) when it may roll off round objects; True when a way exists."""
    def ObjFrontGet(self) -> Any:
        """The first object."""
    def ObjFrontPop(self) -> Any:
        """Takes out and returns the first object."""
    def ObjIsOnCell(self, obj: WorldBaseType, dir: int = ...) -> bool:
        """True when the shift along dir's axis (both axes for 4) is below 0.05 cells."""
    def ObjMoveDir(self, obj: WorldBaseType, speed: float, dir: int = ..., secondary: int = ...) -> None:
        """Starts or continues a glide on a channel at speed cells per time unit toward dir (4 keeps the channel's direction); a resting object enters the neighbour cell at once."""
    def ObjMoveJump(self, obj: WorldBaseType, x: int, y: int) -> None:
        """Moves the object to cell (x, y) at once; shifts, channels and flags stay, no event fires."""
    def ObjMoveJumpInt(self, obj: WorldBaseType, x: int, y: int, fShX: float, fShY: float) -> None:
        """Moves the object to cell (x, y) and ends its moves as an arrival (announced, WEvOnCell), then sets the shifts (cells) and both directions to none."""
    def ObjMoveShift(self, obj: WorldBaseType, dx: float, dy: float) -> bool:
        """Adds (dx, dy) cells to the shifts and moves the object into the cell they round to; False when both round to 0."""
    def ObjMoveStop(self, obj: WorldBaseType, secondary: int = ...) -> None:
        """Stops the channel; the shift stays."""
    def ObjMoveToNear(self, obj: WorldBaseType, reset: int = ...) -> None:
        """Moves the object to the cell nearest its position; reset zeroes the shifts."""
    def PartAddSeq(self, page: DDraw.PageType, pSeq: DDraw.AnimType | int, fASpeed: float, fX: float, fY: float, fSX: float = ..., fSY: float = ..., fR: float = ..., fD: float = ..., fSR: float = ..., fSD: float = ..., bAir: int = ..., bPin: int = ..., fGravity: float = ..., bCollide: int = ..., mode: int = ..., *, Page: DDraw.PageType = ..., ulOutMode: int = ...) -> None:
        """Adds a particle that plays the animation pSeq (DDraw.AnimType or a frame number) of the image page once at fASpeed frames per time unit, at cell position (fX, fY)."""
    def PartAddTxt(self, page: DDraw.PageType, text: str, wLiveTime: int, wFlashMask: int, fX: float, fY: float, fSX: float = ..., fSY: float = ..., fR: float = ..., fD: float = ..., fSR: float = ..., fSD: float = ..., bAir: int = ..., bPin: int = ..., fGravity: float = ..., bCollide: int = ..., mode: int = ..., *, Page: DDraw.PageType = ..., Txt: str = ..., ulOutMode: int = ...) -> None:
        """Adds a text particle: text drawn with the font page centred on its point for wLiveTime time units, shown while wFlashMask < the remaining life or (life & wFlashMask) != 0."""
    def PartsCountGet(self) -> int:
        """The number of particles."""
    def PartsCycle(self, dt: float) -> None:
        """Advances every particle by time dt: life, animation, polar motion, velocity, gravity and cell changes with bounces; ended particles are released."""
    def PartsFlushAll(self) -> None:
        """Releases every particle."""
    def RenderGrid(self, page: DDraw.PageType, inside: int, outside: int, x0: int, y0: int, sx: int, sy: int, cols: int, rows: int, arg9: tuple[int, int, int, int]) -> None:
        """Draws cols x rows tiles at (x0 + j * sx, y0 + i * sy): frame inside for left <= j < right and top <= i < bottom, else frame outside, with output mode 1."""
    def RenderLine(self, points: tuple[tuple[float, float], ...], page: DDraw.PageType, frame: int, spacing: int, phase: int, ox: float = ..., oy: float = ...) -> None:
        """Draws a dotted line of frames along the polyline points (a tuple of (x, y) pairs): one every spacing pixels along the longer axis of each segment (0 counts as 1), starting at phase mod spacing and carrying the distance over into the next segment, offset by (ox, oy), with output mode 1."""
    def Scr2Cell(self, x: int, y: int) -> tuple[Any, ...]:
        """The cell of screen pixel (x, y), rounded to the nearest cell (ties to even)."""
    def Scr2CellF(self, x: int, y: int) -> tuple[Any, ...]:
        """The float cell position of screen pixel (x, y)."""
    def StateChangedGet(self) -> bool:
        """The changed bit: set when objects join or leave or the grid changes."""
    def StateChangedSet(self, value: int) -> bool:
        """Stores the changed bit (bit 0 of value); returns its previous state."""
    def WorldRotCycle(self, dt: float) -> None:
        """Advances the turn; gliding objects settle into their cells meanwhile."""
    def WorldRotIsPresent(self) -> bool:
        """True while a turn runs; call WorldRotCycle only then."""
    def WorldRotStart(self, cell: WorldBaseType | tuple[int, int], fSpeed: float, callback: Callable[..., Any] | None = ...) -> None:
        """Starts a quarter turn of the whole world about cell (an object or an (x, y) tuple) at fSpeed radians per time unit (negative: counter-clockwise); callback(negative) is called with 1 or 0 when the turn completes (None removes it)."""
