"""Argument handling of the drawing, time and input calls that take the
fast calling convention: every argument error keeps its exact type and
message, and values of other types that the formats accept (bools, int
subclasses, objects with __index__ or __float__, lists for tuples) are
still accepted."""
import os
import unittest

import App
import BfTest
import CustImg
import DDraw
import bftest


class Index:
    def __index__(self):
        return 3


class Float:
    def __float__(self):
        return 2.5


class Big(int):
    pass


def cases(page, seq, img, img24):
    """(name, call) pairs; each call is made once."""
    return [
        ("RectOut none", lambda: page.RectOut()),
        ("RectOut three", lambda: page.RectOut(1, 2, 3)),
        ("RectOut nine", lambda: page.RectOut(1, 2, 3, 4, 5, 6, 7, 8, 9)),
        ("RectOut str", lambda: page.RectOut("a", 2, 3, 4)),
        ("RectOut float src", lambda: page.RectOut(1, 2, 3, 4, 1.5)),
        ("RectOut mode 256", lambda: page.RectOut(1, 2, 3, 4, 0, 0, 256)),
        ("RectOut mode -1", lambda: page.RectOut(1, 2, 3, 4, 0, 0, -1)),
        ("RectOut float colour", lambda: page.RectOut(1, 2, 3, 4, 0, 0, 1, 1.0)),
        ("RectOut huge src", lambda: page.RectOut(1, 2, 3, 4, 2 ** 70)),
        ("RectOut huge float", lambda: page.RectOut(2 ** 1024, 2, 3, 4)),
        ("RectOut keyword", lambda: page.RectOut(1, 2, 3, 4, sx=1)),
        ("RectOut None", lambda: page.RectOut(1, 2, 3, None)),
        ("RectOut bool and index", lambda: page.RectOut(True, 2, 3, 4, Index(), Index(), Index())),
        ("RectOut __float__", lambda: page.RectOut(Float(), 2, 3, 4)),
        ("RectOut index colour", lambda: page.RectOut(1, 2, 3, 4, 0, 0, 1, Index())),
        ("RectOut int subclass colour", lambda: page.RectOut(1, 2, 3, 4, 0, 0, 1, Big(-1))),
        ("RectOut negative colour", lambda: page.RectOut(1, 2, 3, 4, 0, 0, 1, -1)),
        ("RectOut huge colour", lambda: page.RectOut(1, 2, 3, 4, 0, 0, 1, 2 ** 80 + 5)),
        ("RectOutRect short", lambda: page.RectOutRect((1, 2, 3))),
        ("RectOutRect not seq", lambda: page.RectOutRect(5)),
        ("RectOutRect list", lambda: page.RectOutRect([1, 2, 3, 4], [0, 0])),
        ("RectOutRect src str", lambda: page.RectOutRect((1, 2, 3, 4), ("a", 0))),
        ("RectOutRect src float", lambda: page.RectOutRect((1, 2, 3, 4), (0.5, 0))),
        ("RectOutRect five", lambda: page.RectOutRect((1, 2, 3, 4), (0, 0), 1, 1, 1)),
        ("RectOutSize two", lambda: page.RectOutSize(1, 2)),
        ("RectOutSize mode", lambda: page.RectOutSize(1, 2, 3, 4, 0, 0, "x")),
        ("AnimOut none", lambda: seq.AnimOut()),
        ("AnimOut str", lambda: seq.AnimOut("x")),
        ("AnimOut bad frame", lambda: seq.AnimOut(7)),
        ("AnimOut float mode", lambda: seq.AnimOut(0, 1, 2, 1.0)),
        ("AnimOutF six", lambda: seq.AnimOutF(0, 1, 2, 1, 1, 1)),
        ("AnimOut ok", lambda: seq.AnimOut(1, 5, 5, 1, -1)),
        ("TileOutX three", lambda: seq.TileOutX(0, 1, 2)),
        ("TileOutX negative frame", lambda: seq.TileOutX(-1, 1, 2, 3)),
        ("TileOutY str gap", lambda: seq.TileOutY(0, 1, 2, 3, "g")),
        ("TileOutXY four", lambda: seq.TileOutXY(0, 1, 2, 3)),
        ("TileOutXY ok", lambda: seq.TileOutXY(0, 0, 0, 40, 40, 1, 1, 1, 0xFFFFFFFF)),
        ("TextOutLeft int", lambda: page.TextOutLeft(5, 1, 2)),
        ("TextOutLeft wide", lambda: page.TextOutLeft("\u0100", 1, 2)),
        ("TextOutCenter one", lambda: page.TextOutCenter("a")),
        ("TextOutRight six", lambda: page.TextOutRight("a", 1, 2, 3, 4, 5)),
        ("TextOutRight bytes", lambda: page.TextOutRight(b"ab", 1, 2)),
        ("TextOutLeft float colour", lambda: page.TextOutLeft("a", 1, 2, 1, 0.5)),
        ("TextOutStepGet none", lambda: page.TextOutStepGet()),
        ("TextOutStepGet str y", lambda: page.TextOutStepGet("a", 1, "y")),
        ("TextOutRectGet list", lambda: page.TextOutRectGet([])),
        ("TransMove one", lambda: DDraw.TransMove(1)),
        ("TransMove five", lambda: DDraw.TransMove(1, 2, 3, 4, 5)),
        ("TransMove set 300", lambda: DDraw.TransMove(1, 2, 300)),
        ("TransRot str", lambda: DDraw.TransRot("a")),
        ("TransRot2Based three", lambda: DDraw.TransRot2Based(1, 2, 3)),
        ("TransScaleBased push float", lambda: DDraw.TransScaleBased(1, 1, 0, 0, 0, 0.5)),
        ("ClipPush float", lambda: DDraw.ClipPush(1, 2, 3, 4.5)),
        ("ClipPush three", lambda: DDraw.ClipPush(1, 2, 3)),
        ("ClipPush huge", lambda: DDraw.ClipPush(0, 0, 2 ** 100, 4)),
        ("RectFill four", lambda: DDraw.RectFill(0, 0, 1, 1)),
        ("RectFill float colour", lambda: DDraw.RectFill(0, 0, 1, 1, 1.5)),
        ("RectFill huge mode", lambda: DDraw.RectFill(0, 0, 1, 1, 0, 2 ** 64 + 1)),
        ("RGB 256", lambda: DDraw.RGB(256, 0, 0)),
        ("RGB ok", lambda: DDraw.RGB(255, 128, 0)),
        ("RGBA three", lambda: DDraw.RGBA(1, 2, 3)),
        ("RGBA ok", lambda: DDraw.RGBA(1, 2, 3, 200)),
        ("TimePast none", lambda: App.TimePast()),
        ("TimePast float", lambda: App.TimePast(1.5)),
        ("TimePast wraps", lambda: App.TimePast(App.TimeGet() + 2 ** 32 - 1)),
        ("TimePast negative", lambda: App.TimePast(App.TimeGet() - 5)),
        ("TimeIsPast str", lambda: App.TimeIsPast("a")),
        ("TimeIsPast two", lambda: App.TimeIsPast(1, 2)),
        ("TimeIsPast ahead", lambda: App.TimeIsPast(App.TimeGet() + 10)),
        ("CtrlKeyCheck 6", lambda: App.CtrlKeyCheck(6)),
        ("CtrlKeyCheck -1", lambda: App.CtrlKeyCheck(-1)),
        ("CtrlKeyCheck float", lambda: App.CtrlKeyCheck(1.0)),
        ("CtrlKeyCheck index", lambda: App.CtrlKeyCheck(Index())),
        ("CtrlVKeyCheck 256", lambda: App.CtrlVKeyCheck(256)),
        ("CtrlVKeyToChar str", lambda: App.CtrlVKeyToChar("a")),
        ("CtrlVKeyNameGet none", lambda: App.CtrlVKeyNameGet()),
        ("CtrlVKeyNameGet ok", lambda: App.CtrlVKeyNameGet(App.VK_SPACE)),
        ("CtrlJoyVKCheck 40", lambda: App.CtrlJoyVKCheck(40)),
        ("CtrlJoyKeyCheck 7", lambda: App.CtrlJoyKeyCheck(7)),
        ("CtrlMouseKeyCheck 3", lambda: App.CtrlMouseKeyCheck(3)),
        ("CtrlMouseSet one", lambda: App.CtrlMouseSet(1)),
        ("CtrlMouseSet huge", lambda: App.CtrlMouseSet(1, 2 ** 64)),
        ("CtrlMouseXSet float", lambda: App.CtrlMouseXSet(1.5)),
        ("CtrlMouseYSet two", lambda: App.CtrlMouseYSet(1, 2)),
        ("CustImg RectOut three", lambda: img.RectOut(1, 2, 3)),
        ("CustImg RectOut mode", lambda: img.RectOut(1, 2, 3, 4, 0, 0, 999)),
        ("ImgType DDrawOut three", lambda: img24.DDrawOut(1, 2, 3)),
        ("ImgType DDrawOut nine", lambda: img24.DDrawOut(1, 2, 3, 4, 5, 6, 7, 8, 9)),
        ("ImgType DDrawOut keyword", lambda: img24.DDrawOut(1, 2, 3, 4, sx=1)),
        ("ImgType DDrawOut mode", lambda: img24.DDrawOut(1, 2, 3, 4, 0, 0, 999)),
        ("ImgType DDrawOut float colour", lambda: img24.DDrawOut(1, 2, 3, 4, 0, 0, 1, 1.0)),
        ("ImgType DDrawOut ok", lambda: img24.DDrawOut(True, 2, 3, 4, Index(), Index(), Index(), Big(-1))),
    ]


def outcome(call):
    try:
        result = call()
    except Exception as e:
        return (type(e).__name__, str(e))
    return ("ok", repr(result))


# What the calls gave before they took the fast calling convention.
EXPECTED = {
    'RectOut none': ('TypeError', 'RectOut() takes at least 4 arguments (0 given)'),
    'RectOut three': ('TypeError', 'RectOut() takes at least 4 arguments (3 given)'),
    'RectOut nine': ('TypeError', 'RectOut() takes at most 8 arguments (9 given)'),
    'RectOut str': ('TypeError', 'must be real number, not str'),
    'RectOut float src': ('TypeError', "'float' object cannot be interpreted as an integer"),
    'RectOut mode 256': ('OverflowError', 'unsigned byte integer is greater than maximum'),
    'RectOut mode -1': ('OverflowError', 'unsigned byte integer is less than minimum'),
    'RectOut float colour': ('TypeError', 'RectOut() argument 8 must be int, not float'),
    'RectOut huge src': ('OverflowError', 'Python int too large to convert to C long'),
    'RectOut huge float': ('OverflowError', 'int too large to convert to float'),
    'RectOut keyword': ('TypeError', 'PageType.RectOut() takes no keyword arguments'),
    'RectOut None': ('TypeError', 'must be real number, not NoneType'),
    'RectOut bool and index': ('ok', 'None'),
    'RectOut __float__': ('ok', 'None'),
    'RectOut index colour': ('TypeError', 'RectOut() argument 8 must be int, not Index'),
    'RectOut int subclass colour': ('ok', 'None'),
    'RectOut negative colour': ('ok', 'None'),
    'RectOut huge colour': ('ok', 'None'),
    'RectOutRect short': ('TypeError', 'RectOutRect() argument 1 must be sequence of length 4, not 3'),
    'RectOutRect not seq': ('TypeError', 'RectOutRect() argument 1 must be 4-item sequence, not int'),
    'RectOutRect list': ('ok', 'None'),
    'RectOutRect src str': ('TypeError', "'str' object cannot be interpreted as an integer"),
    'RectOutRect src float': ('TypeError', "'float' object cannot be interpreted as an integer"),
    'RectOutRect five': ('TypeError', 'RectOutRect() takes at most 4 arguments (5 given)'),
    'RectOutSize two': ('TypeError', 'RectOutSize() takes at least 4 arguments (2 given)'),
    'RectOutSize mode': ('TypeError', "'str' object cannot be interpreted as an integer"),
    'AnimOut none': ('TypeError', 'AnimOut() takes at least 1 argument (0 given)'),
    'AnimOut str': ('TypeError', "'str' object cannot be interpreted as an integer"),
    'AnimOut bad frame': ('ValueError', 'frame ind 7 not valid'),
    'AnimOut float mode': ('TypeError', 'AnimOut() argument 4 must be int, not float'),
    'AnimOutF six': ('TypeError', 'AnimOut() takes at most 5 arguments (6 given)'),
    'AnimOut ok': ('ok', 'None'),
    'TileOutX three': ('TypeError', 'TileOutX() takes at least 4 arguments (3 given)'),
    'TileOutX negative frame': ('ValueError', 'frame ind -1 not valid'),
    'TileOutY str gap': ('TypeError', 'must be real number, not str'),
    'TileOutXY four': ('TypeError', 'TileOutXY() takes at least 5 arguments (4 given)'),
    'TileOutXY ok': ('ok', 'None'),
    'TextOutLeft int': ('TypeError', 'expected str or bytes, got int'),
    # Any str draws: a character the font lacks shows its fallback glyph.
    'TextOutLeft wide': ('ok', 'None'),
    'TextOutCenter one': ('TypeError', 'TextOutCenter() takes at least 3 arguments (1 given)'),
    'TextOutRight six': ('TypeError', 'TextOutRight() takes at most 5 arguments (6 given)'),
    'TextOutRight bytes': ('ok', 'None'),
    'TextOutLeft float colour': ('TypeError', 'TextOutLeft() argument 5 must be int, not float'),
    'TextOutStepGet none': ('TypeError', 'TextOutStepGet() takes at least 1 argument (0 given)'),
    'TextOutStepGet str y': ('TypeError', 'must be real number, not str'),
    'TextOutRectGet list': ('TypeError', 'expected str or bytes, got list'),
    'TransMove one': ('TypeError', 'TransMove() takes at least 2 arguments (1 given)'),
    'TransMove five': ('TypeError', 'TransMove() takes at most 4 arguments (5 given)'),
    'TransMove set 300': ('OverflowError', 'unsigned byte integer is greater than maximum'),
    'TransRot str': ('TypeError', 'must be real number, not str'),
    'TransRot2Based three': ('TypeError', 'TransRot2Based() takes at least 4 arguments (3 given)'),
    'TransScaleBased push float': ('TypeError', "'float' object cannot be interpreted as an integer"),
    'ClipPush float': ('TypeError', "'float' object cannot be interpreted as an integer"),
    'ClipPush three': ('TypeError', 'ClipPush() takes exactly 4 arguments (3 given)'),
    'ClipPush huge': ('OverflowError', 'Python int too large to convert to C long'),
    'RectFill four': ('TypeError', 'RectFill() takes at least 5 arguments (4 given)'),
    'RectFill float colour': ('TypeError', 'RectFill() argument 5 must be int, not float'),
    'RectFill huge mode': ('ok', 'None'),
    'RGB 256': ('OverflowError', 'unsigned byte integer is greater than maximum'),
    'RGB ok': ('ok', '-32768'),
    'RGBA three': ('TypeError', 'RGB() takes exactly 4 arguments (3 given)'),
    'RGBA ok': ('ok', '-939458045'),
    'TimePast none': ('TypeError', 'TimePast() takes exactly 1 argument (0 given)'),
    'TimePast float': ('TypeError', 'TimePast() argument 1 must be int, not float'),
    'TimePast wraps': ('ok', '1'),
    'TimePast negative': ('ok', '5'),
    'TimeIsPast str': ('TypeError', 'TimeIsPast() argument 1 must be int, not str'),
    'TimeIsPast two': ('TypeError', 'TimeIsPast() takes exactly 1 argument (2 given)'),
    'TimeIsPast ahead': ('ok', 'False'),
    'CtrlKeyCheck 6': ('ValueError', 'key ind "6" not valid'),
    'CtrlKeyCheck -1': ('OverflowError', 'unsigned byte integer is less than minimum'),
    'CtrlKeyCheck float': ('TypeError', "'float' object cannot be interpreted as an integer"),
    'CtrlKeyCheck index': ('ok', 'False'),
    'CtrlVKeyCheck 256': ('OverflowError', 'unsigned byte integer is greater than maximum'),
    'CtrlVKeyToChar str': ('TypeError', "'str' object cannot be interpreted as an integer"),
    'CtrlVKeyNameGet none': ('TypeError', 'CtrlVKeyNameGet() takes exactly 1 argument (0 given)'),
    'CtrlVKeyNameGet ok': ('ok', "'Space'"),
    'CtrlJoyVKCheck 40': ('ValueError', 'key ind "40" not valid'),
    'CtrlJoyKeyCheck 7': ('ValueError', 'key ind "7" not valid'),
    'CtrlMouseKeyCheck 3': ('ValueError', 'key ind "3" not valid'),
    'CtrlMouseSet one': ('TypeError', 'CtrlMouseSet() takes exactly 2 arguments (1 given)'),
    'CtrlMouseSet huge': ('OverflowError', 'Python int too large to convert to C long'),
    'CtrlMouseXSet float': ('TypeError', "'float' object cannot be interpreted as an integer"),
    'CtrlMouseYSet two': ('TypeError', 'CtrlMouseSet() takes exactly 1 argument (2 given)'),
    'CustImg RectOut three': ('TypeError', 'RectOut() takes at least 4 arguments (3 given)'),
    'CustImg RectOut mode': ('OverflowError', 'unsigned byte integer is greater than maximum'),
    'ImgType DDrawOut three': ('TypeError', 'DDrawOut() takes at least 4 arguments (3 given)'),
    'ImgType DDrawOut nine': ('TypeError', 'DDrawOut() takes at most 8 arguments (9 given)'),
    'ImgType DDrawOut keyword': ('TypeError', 'ImgType.DDrawOut() takes no keyword arguments'),
    'ImgType DDrawOut mode': ('OverflowError', 'unsigned byte integer is greater than maximum'),
    'ImgType DDrawOut float colour': ('TypeError', 'DDrawOut() argument 8 must be int, not float'),
    'ImgType DDrawOut ok': ('ok', 'None'),
}


class CallArgs(unittest.TestCase):
    def test_errors_and_accepted_values(self):
        self.assertTrue(App.GfxInit(0))
        try:
            page, seq = DDraw.PageNew("Plain"), DDraw.PageNew("Star")
            img, img24 = DDraw.CustImgType(8, 8), CustImg.ImgType(8, 8)
            got = {name: outcome(call) for name, call in cases(page, seq, img, img24)}
        finally:
            App.GfxFInit()
        if os.environ.get("BF_CALL_ARGS_DUMP"):
            for name, _ in cases(None, None, None, None):
                print("    %r: %r," % (name, got[name]))
            return
        for name, want in EXPECTED.items():
            with self.subTest(name):
                self.assertEqual(got[name], want)
        self.assertEqual(sorted(got), sorted(EXPECTED))


bftest.run(globals())
