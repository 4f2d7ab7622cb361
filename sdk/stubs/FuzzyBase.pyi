"""FuzzyBase"""
# Generated from the engine's docstrings by tools/apidoc with docs/api.md:
# regenerate with `cmake --build build --target api_docs`, do not edit.
from typing import Any, Sequence

def FFunc(x: float, func: Sequence[tuple[float, float]]) -> float:
    """The piecewise-linear curve through the (x, y) points of func (a tuple or list in increasing x) at x."""

def FFuncLimLine(xFrom: float, xTo: float, x: float, yFrom: float, yTo: float) -> float:
    """The line at x, yFrom at or below xFrom and yTo at or above xTo."""

def FFuncLimLineI(xFrom: int, xTo: int, x: int, yFrom: int, yTo: int) -> int:
    """The integer line at x, yFrom at or below xFrom and yTo above xTo."""

def FFuncLine(xFrom: float, xTo: float, x: float, yFrom: float, yTo: float) -> float:
    """The line through (xFrom, yFrom) and (xTo, yTo) at x, not limited."""

def FFuncLineI(xFrom: int, xTo: int, x: int, yFrom: int, yTo: int) -> int:
    """The integer line at x (division toward zero); yFrom when xFrom == xTo."""

def FFuncStep(x: float, func: Sequence[tuple[float, Any]]) -> Any:
    """The object of the last (x, object) point of func whose x is at most x (the first point's below that)."""

def FOperAnd(*memberships: float) -> float:
    """Fuzzy AND: the smallest of the float memberships (1.0 for none)."""

def FOperOr(*memberships: float) -> float:
    """Fuzzy OR: the largest of the float memberships (0.0 for none)."""
