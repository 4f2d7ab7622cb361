"""FuzzyBase"""
# Generated from the engine's docstrings by tools/apidoc with docs/api.md:
# regenerate with `cmake --build build --target api_docs`, do not edit.
from typing import Any

def FFunc(x: Any, func: Any) -> float:
    """The piecewise-linear curve through the (x, y) points of func (a tuple or list in increasing x) at x."""

def FFuncLimLine(xFrom: Any, xTo: Any, x: Any, yFrom: Any, yTo: Any) -> float:
    """The line at x, yFrom at or below xFrom and yTo at or above xTo."""

def FFuncLimLineI(xFrom: Any, xTo: Any, x: Any, yFrom: Any, yTo: Any) -> int:
    """The integer line at x, yFrom at or below xFrom and yTo above xTo."""

def FFuncLine(xFrom: Any, xTo: Any, x: Any, yFrom: Any, yTo: Any) -> float:
    """The line through (xFrom, yFrom) and (xTo, yTo) at x, not limited."""

def FFuncLineI(xFrom: Any, xTo: Any, x: Any, yFrom: Any, yTo: Any) -> int:
    """The integer line at x (division toward zero); yFrom when xFrom == xTo."""

def FFuncStep(x: Any, func: Any) -> Any:
    """The object of the last (x, object) point of func whose x is at most x (the first point's below that)."""

def FOperAnd(*memberships: Any) -> float:
    """Fuzzy AND: the smallest of the float memberships (1.0 for none)."""

def FOperOr(*memberships: Any) -> float:
    """Fuzzy OR: the largest of the float memberships (0.0 for none)."""
