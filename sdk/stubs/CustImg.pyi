"""CustImg"""
# Generated from the engine's docstrings by tools/apidoc with docs/api.md:
# regenerate with `cmake --build build --target api_docs`, do not edit.
from typing import Any
import DDraw

class ImgType:
    """A 24-bit image without alpha: the game framework and scripts draw page frames into it, it can be saved as a BMP and drawn on the screen with DDrawOut."""
    def __init__(self, width: int = ..., height: int = ...) -> None: ...
    def AnimOut(self, page: DDraw.PageType, frame: int, x: int = ..., y: int = ..., blend: int = ...) -> None:
        """Draws frame of an indexed page with its anchor at (x, y) into the image; blend mixes by the palette's alpha."""
    def DDrawOut(self, left: float, top: float, right: float, bottom: float, srcX: int = ..., srcY: int = ..., mode: int = ..., colour: int = ...) -> None:
        """Draws the image on the current output like DDraw.CustImgType.RectOut: the part from (srcX, srcY), at its own size, into the rectangle, with the output mode and colour, through the transform and the clip rectangle; nothing while the display device is lost."""
    def DDrawPrepare(self) -> None:
        """Gets the image ready for drawing now: the first call makes its texture tiles, later ones let go of the textures whose pixels changed."""
    def Free(self) -> None:
        """Releases the pixels."""
    def Make(self, width: int, height: int) -> None:
        """Allocates width x height pixels cleared to black."""
    def RectFill(self, left: int, top: int, right: int, bottom: int, colour: int) -> None:
        """Writes the colour's red, green and blue bytes (0xRRGGBBAA order: DDraw.RGB(255, 0, 0) gives yellow) into every pixel of the rectangle."""
    def SaveBMP(self, path: str) -> None:
        """Writes the image as a 24-bit BMP file; RuntimeError when there are no pixels or the file cannot be written."""
