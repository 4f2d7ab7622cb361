"""Drawing on the 800 x 600 frame: pages (images with named frames or a font), fills, the transform and clip stacks, custom images and Flash pages."""
# Generated from the engine's docstrings by tools/apidoc with docs/api.md:
# regenerate with `cmake --build build --target api_docs`, do not edit.
from typing import Any, Sequence
import App

FModeAdd: int
FModeAlpha: int
FModeCopy: int
FModeMult: int
OModeAdd: int
OModeAddColor: int
OModeAddOrAlpha: int
OModeAlpha: int
OModeAlphaAlphaMult: int
OModeAlphaColor: int
OModeAlphaColorOrAlpha: int
OModeColorMultAdd: int
OModeColorMultAlpha: int
OModeCopy: int
OModeImgAlphaMixColorAdd: int
OModeMult: int
OModeMultOrAlpha: int
OModeValMultAdd: int
OModeValMultAlpha: int
PolyRuleEvenOdd: int
PolyRuleNonZero: int
ulScrSizeX: int
ulScrSizeY: int

def ArcFillOut(x: float, y: float, radius: float, angle0: float, angle1: float, colour: int, mode: int = ...) -> None:
    """Fills the pie slice of the circle from angle0 to angle1."""

def ArcOut(x: float, y: float, radius: float, angle0: float, angle1: float, colour: int, width: float = ..., mode: int = ...) -> None:
    """Draws the arc of the circle from angle0 to angle1 (radians, clockwise on screen from the x axis) as a band of the given width with square ends."""

def CircleFillOut(x: float, y: float, radius: float, colour: int, mode: int = ...) -> None:
    """Fills the circle around (x, y)."""

def CircleOut(x: float, y: float, radius: float, colour: int, width: float = ..., mode: int = ...) -> None:
    """Draws the outline of the circle: a band of the given width centred on it."""

def ClipFlushAll() -> None:
    """Leaves one clip rectangle, the whole frame."""

def ClipPop() -> bool:
    """Pops the clip rectangle; False (and no change) at the last one."""

def ClipPush(left: int, top: int, right: int, bottom: int) -> None:
    """Pushes a clip rectangle in frame pixels (right and bottom outside; limited to the 800 x 600 frame); drawing stays inside it."""

def EllipseFillOut(x: float, y: float, radiusX: float, radiusY: float, colour: int, mode: int = ...) -> None:
    """Fills the axis-aligned ellipse around (x, y)."""

def EllipseOut(x: float, y: float, radiusX: float, radiusY: float, colour: int, width: float = ..., mode: int = ...) -> None:
    """Draws the outline of the axis-aligned ellipse around (x, y) (turn it with the transform)."""

def FontNew(name: str | None = ..., pixelSize: int = ..., outline: float = ..., shadowX: int = ..., shadowY: int = ...) -> PageType:
    """A font page made from a TrueType or OpenType entry of the storages (for example "Fonts/Sans.ttf"; None: the built-in DejaVu Sans) at a size in pixels."""

def LineOut(x0: float, y0: float, x1: float, y1: float, colour: int, width: float = ..., mode: int = ...) -> None:
    """Draws a line of the given width (square ends) from (x0, y0) to (x1, y1) through the transform, in the ARGB colour and a fill mode as RectFill."""

def PageMake(PageName: str, bLoadTrans: int = ..., CustStg: App.CustStgType | None = ..., bLoadImg: int = ..., bImgFromFile: int = ..., bDDrawOutImg: int = ...) -> PageType:
    """The same as PageNew."""

def PageNew(PageName: str, bLoadTrans: int = ..., CustStg: App.CustStgType | None = ..., bLoadImg: int = ..., bImgFromFile: int = ..., bDDrawOutImg: int = ...) -> PageType:
    """Loads the page PageName: the image PageName.png, else PageName.jpg (localized first), and its resource PageName.seq or PageName.fnt; bLoadTrans keeps a transparency mask, CustStg reads the image from that App.CustStgType, bImgFromFile from a plain file."""

def PolyFillOut(points: Sequence[tuple[float, float]], colour: int, mode: int = ..., rule: int = ...) -> None:
    """Fills the polygon through a sequence of (x, y) points (any shape, edges may cross) by the even-odd or the non-zero winding rule."""

def PolyLineOut(points: Sequence[tuple[float, float]], colour: int, width: float = ..., mode: int = ..., closed: int = ...) -> None:
    """Draws lines of the given width through a sequence of (x, y) points, mitre-joined (bevelled at sharp corners); closed joins the last point to the first."""

def PolyOut(points: Sequence[tuple[float, float]], colour: int, width: float = ..., mode: int = ...) -> None:
    """Draws the outline of the polygon through a sequence of (x, y) points."""

def RGB(red: int, green: int, blue: int) -> int:
    """The opaque ARGB colour 0xFFRRGGBB of three 0-255 channels, as a signed 32-bit int."""

def RGBA(red: int, green: int, blue: int, alpha: int) -> int:
    """The ARGB colour 0xAARRGGBB of four 0-255 channels, as a signed 32-bit int."""

def RectFill(left: float, top: float, right: float, bottom: float, colour: int, mode: int = ...) -> None:
    """Fills the rectangle (frame pixels, through the transform) with the ARGB colour in a fill mode: FModeCopy, FModeAdd, FModeMult or FModeAlpha."""

def ShapeSmoothGet() -> bool:
    """True when the shape functions draw antialiased edges (see ShapeSmoothSet)."""

def ShapeSmoothSet(on: bool) -> None:
    """Turns antialiased edges of the shape functions (LineOut to ArcFillOut) on or off; off at start."""

def SwfPageMake(PageName: str, ulSizeX: int, ulSizeY: int, fSpeed: float = ..., bLooped: int = ..., ulFrom: int = ..., ulTo: int = ...) -> SwfPageType:
    """Plays "PageName.swf" (beside the executable, else in the current folder) in a page of ulSizeX x ulSizeY pixels at fSpeed frames per millisecond; ValueError when the movie is missing, damaged or too much work to draw, or a size or frame number is out of range; MemoryError when memory runs out."""

def SwfPageNew(PageName: str, ulSizeX: int, ulSizeY: int, fSpeed: float = ..., bLooped: int = ..., ulFrom: int = ..., ulTo: int = ...) -> SwfPageType:
    """Plays "PageName.swf" (beside the executable, else in the current folder) in a page of ulSizeX x ulSizeY pixels at fSpeed frames per millisecond; ValueError when the movie is missing, damaged or too much work to draw, or a size or frame number is out of range; MemoryError when memory runs out."""

def TargetBegin(page: PageType) -> None:
    """Sends the drawing calls that follow into the page (from TargetPageNew, or any RGBA page of at most 800 x 600) instead of the screen, until TargetEnd; the page's pixels are drawn over, the transform applies as it stands and drawing is clipped to the page."""

def TargetEnd() -> bool:
    """Ends the target: what was drawn is now the page's picture, to be drawn like any page in the same frame."""

def TargetPageNew(width: int, height: int) -> PageType:
    """A new page of width x height clear pixels (at most 800 x 600) to draw into with TargetBegin; it draws alpha blended by default."""

def TransFlushAll() -> None:
    """Leaves one transform matrix, the identity."""

def TransIdentity() -> None:
    """Sets the top transform matrix to the identity."""

def TransMove(dx: float, dy: float, set: int = ..., push: int = ...) -> None:
    """Moves what is drawn next by (dx, dy) pixels, after the current transform; set replaces the top matrix, push pushes a copy first."""

def TransPop() -> bool:
    """Pops the top transform matrix; False (and no change) at the last one."""

def TransPush() -> None:
    """Pushes a copy of the top transform matrix."""

def TransRot(angle: float, set: int = ..., push: int = ...) -> None:
    """Rotates what is drawn next by angle radians (clockwise on screen) about the origin; set replaces the top matrix, push pushes a copy first."""

def TransRot2(sine: float, cosine: float, set: int = ..., push: int = ...) -> None:
    """Rotates by the angle given by its sine and cosine (not normalised: their length also scales); set replaces the top matrix, push pushes a copy first."""

def TransRot2Based(sine: float, cosine: float, cx: float, cy: float, set: int = ..., push: int = ...) -> None:
    """As TransRot2, about the point (cx, cy)."""

def TransRotBased(angle: float, cx: float, cy: float, set: int = ..., push: int = ...) -> None:
    """Rotates what is drawn next by angle radians about the point (cx, cy); set replaces the top matrix, push pushes a copy first."""

def TransScale(sx: float, sy: float, set: int = ..., push: int = ...) -> None:
    """Scales what is drawn next by sx across and sy down about the origin; set replaces the top matrix, push pushes a copy first."""

def TransScaleBased(sx: float, sy: float, cx: float, cy: float, set: int = ..., push: int = ...) -> None:
    """Scales what is drawn next by sx and sy about the point (cx, cy); set replaces the top matrix, push pushes a copy first."""

def TransUScale(s: float, set: int = ..., push: int = ...) -> None:
    """Scales what is drawn next by s about the origin; set replaces the top matrix, push pushes a copy first."""

def TransUScaleBased(s: float, cx: float, cy: float, set: int = ..., push: int = ...) -> None:
    """Scales what is drawn next by s about the point (cx, cy); set replaces the top matrix, push pushes a copy first."""

class AnimIterType:
    """An iterator over the frame indices of an AnimType."""

class AnimType:
    """A list of frame indices of one page, made by PageType.AnimMake; anim[i] is the frame at position i modulo the length (floats rounded down), len(anim) the count."""

class CustImgType:
    """A 32-bit image with alpha of width x height pixels that scripts fill and compose from pages, then draw like a page rectangle."""
    def __init__(self, width: int, height: int) -> None: ...
    def Create(self, width: int, height: int) -> None:
        """Allocates width x height pixels (not cleared), dropping the old ones."""
    def Free(self) -> None:
        """Releases the pixels and textures; the size becomes 0 x 0."""
    def ImgFill(self, left: int, top: int, right: int, bottom: int, value: int) -> None:
        """Writes value (red << 24 | green << 16 | blue << 8 | alpha) into every pixel of the rectangle."""
    def ImgOut(self, page: PageType, left: int, top: int, right: int, bottom: int, srcX: int, srcY: int, blend: int) -> None:
        """Copies the page rectangle starting at (srcX, srcY) into the rectangle of the image; blend mixes by the page's alpha instead of replacing."""
    def ImgSeqOut(self, page: PageType, x: int, y: int, frame: int, blend: int) -> None:
        """Copies frame of the page's sequence with its anchor at (x, y) into the image; blend mixes by alpha."""
    def Ready(self) -> None:
        """Marks the pixels changed, so the next RectOut uploads them."""
    def RectOut(self, left: float, top: float, right: float, bottom: float, srcX: int = ..., srcY: int = ..., mode: int = ..., colour: int = ...) -> None:
        """Draws the image from (srcX, srcY) into the frame rectangle, like a page rectangle."""

class PageType:
    """One image with an optional sequence (named frames) or font resource, drawn tile by tile through the display device; made by DDraw.PageNew."""
    def AnimInGet(self, frame: int) -> tuple[Any, ...]:
        """Where frame's pixels start in the image."""
    def AnimIndGet(self, name: str) -> int:
        """The index of the sequence frame name; ValueError when there is none."""
    def AnimInfoGet(self, frame: int, x: float = ..., y: float = ...) -> tuple[Any, ...]:
        """Where frame's pixels start in the image, and its screen rectangle anchored at (x, y)."""
    def AnimListExPntCheck(self, pList: list[tuple[int, float, float]], x: float, y: float, left: int = ..., top: int = ..., right: int = ..., bottom: int = ...) -> bool:
        """True when the point (x, y) lies in the rectangle of a frame of the (frame, x, y) list, widened by the margins."""
    def AnimListOut(self, pAnim: AnimType, fX: float = ..., fY: float = ..., mode: int = ..., colour: int = ..., ulSkipInd: int = ..., lFromInd: int = ..., lToInd: int = ..., *, ulOMode: int = ..., ulColor: int = ...) -> None:
        """Draws the frames of the AnimType pAnim at positions lFromInd..lToInd (all but ulSkipInd), each anchored at (fX, fY)."""
    def AnimListOutEx(self, pList: list[tuple[int, float, float]], fX: float = ..., fY: float = ..., mode: int = ..., colour: int = ..., ulSkipInd: int = ..., lFromInd: int = ..., lToInd: int = ..., *, ulOMode: int = ..., ulColor: int = ...) -> None:
        """Draws a list of (frame, x, y) tuples, each frame anchored at (fX + x, fY + y), at positions lFromInd..lToInd except ulSkipInd; TypeError for an item that is not a tuple."""
    def AnimMake(self, names: list[str]) -> AnimType:
        """An animation of the sequence frames named in the list names, in that order."""
    def AnimNew(self, names: list[str]) -> AnimType:
        """The same as AnimMake."""
    def AnimOut(self, frame: int, x: float = ..., y: float = ..., mode: int = ..., colour: int = ...) -> None:
        """Draws a frame of the page's sequence with its anchor at (x, y) in pixels."""
    def AnimOutF(self, frame: int, x: float = ..., y: float = ..., mode: int = ..., colour: int = ...) -> None:
        """The same as AnimOut."""
    def AnimRectGet(self, frame: int, x: float = ..., y: float = ...) -> tuple[Any, ...]:
        """The screen rectangle of frame drawn with its anchor at (x, y)."""
    def AnimTransCheck(self, frame: int, x: float, y: float) -> bool:
        """True when frame, anchored at (0, 0), has a solid pixel at (x, y); RuntimeError without a transparency mask (bLoadTrans)."""
    def Free(self) -> None:
        """Releases the page's pixels, textures and resource; its size becomes 0 x 0."""
    def IsFont(self) -> bool:
        """True when the page has a font resource (glyphs)."""
    def IsSeq(self) -> bool:
        """True when the page has a sequence resource (named frames)."""
    def RectOut(self, left: float, top: float, right: float, bottom: float, srcX: int = ..., srcY: int = ..., mode: int = ..., colour: int = ...) -> None:
        """Draws the image area at (srcX, srcY) into the screen rectangle (pixels), unscaled."""
    def RectOutRect(self, arg0: tuple[float, float, float, float], arg1: tuple[int, int] = ..., mode: int = ..., colour: int = ...) -> None:
        """RectOut with the rectangle and the source point as tuples."""
    def RectOutSize(self, x: float, y: float, width: float, height: float, srcX: int = ..., srcY: int = ..., mode: int = ..., colour: int = ...) -> None:
        """RectOut of the rectangle (x, y, x + width, y + height) in pixels."""
    def SizeGet(self) -> tuple[Any, ...]:
        """The image's size in pixels."""
    def TextCharInfoGet(self, char: str | bytes, x: float, y: float) -> tuple[Any, ...]:
        """The glyph of the first character of char drawn with the pen at (x, y): the pen after it, its screen rectangle and where it starts in the image; ValueError for an empty string."""
    def TextCharPresent(self, char: str | bytes) -> bool:
        """True when the page's font has a glyph for the first character of char (False for a character that would draw the fallback glyph)."""
    def TextLineInfoGet(self) -> tuple[Any, ...]:
        """The font's line in pixels: the step from one line's y to the next, and how far glyphs reach above and below the baseline."""
    def TextOutCenter(self, text: str | bytes, x: float, y: float, mode: int = ..., colour: int = ...) -> None:
        """Draws one line of text centred on x (pixels), the pen line at y."""
    def TextOutLeft(self, text: str | bytes, x: float, y: float, mode: int = ..., colour: int = ...) -> None:
        """Draws one line of text with the pen starting at (x, y) in pixels."""
    def TextOutRectGet(self, text: str | bytes, x: float = ..., y: float = ...) -> tuple[Any, ...]:
        """The box around the glyphs of the text drawn from (x, y), in pixels."""
    def TextOutRight(self, text: str | bytes, x: float, y: float, mode: int = ..., colour: int = ...) -> None:
        """Draws one line of text ending at x (pixels), the pen line at y."""
    def TextOutStepGet(self, text: str | bytes, x: float = ..., y: float = ...) -> tuple[Any, ...]:
        """The pen position after the text drawn from (x, y), in pixels."""
    def TextPosGet(self, text: str | bytes, x: float, y: float, n: int) -> tuple[Any, ...]:
        """The pen after the first n characters of text written from (x, y) with the page's font (zero bytes count as characters)."""
    def TileOutX(self, frame: int, x0: float, y: float, x1: float, gap: float = ..., mode: int = ..., colour: int = ...) -> None:
        """Repeats a frame from x0 to x1 (pixels) on the row anchored at y, the last copy cut at x1; only the copies the clip rectangle can show are drawn, so a huge extent costs no more than the screen."""
    def TileOutXY(self, frame: int, x0: float, y0: float, x1: float, y1: float, gapX: float = ..., gapY: float = ..., mode: int = ..., colour: int = ...) -> None:
        """Fills the rectangle (pixels) with copies of a frame, cut at x1 and y1."""
    def TileOutY(self, frame: int, x: float, y0: float, y1: float, gap: float = ..., mode: int = ..., colour: int = ...) -> None:
        """Repeats a frame from y0 to y1 (pixels) in the column anchored at x, the last copy cut at y1."""
    def TransPntCheck(self, x: int, y: int) -> bool:
        """True when the image pixel (x, y) is solid; RuntimeError without a transparency mask or outside the image."""

class SwfPageType:
    """A page showing a Flash movie; made by DDraw.SwfPageNew."""
    def Cycle(self, ulTime: int) -> None:
        """Advances playback by ulTime milliseconds at the page's speed (frames per millisecond)."""
    def Free(self) -> None:
        """Releases the movie and the page's textures; later calls do nothing."""
    def Play(self, bLooped: int = ..., ulFrom: int = ...) -> None:
        """Plays from frame ulFrom; bLooped wraps within the frame range."""
    def Render(self, fX: float, fY: float, mode: int = ..., colour: int = ...) -> None:
        """Draws the page with its top-left corner at (fX, fY) pixels and its own size, in output mode mode with the ARGB colour colour (see the output modes above)."""
    def Stop(self) -> None:
        """Stops playback; Cycle no longer changes the frame."""
