"""The documented types hold: every function and method the stubs
(sdk/stubs, generated from the docstrings with docs/api.md) list is called
with valid arguments where sample values for its parameters are known, and
what it returns must be what its docstring says ("-> int" gives an int).
The stubs must also name exactly what the running modules hold, with the
parameters their docstrings give."""
import ast
import os
import unittest

import App
import bftest
import DDraw

MODULES = ["App", "StrHost", "DSound", "DDraw", "GameBase", "SQLite", "CustImg", "SoundMod",
           "FuzzyBase", "BfTest"]
STUBS = os.environ["BF_STUBS_DIR"]

# Functions that end the cycle or the process, open other programs, block or
# need a player: never called here.
NOT_CALLED = {
    "App.CycleRun", "App.CycleReStart", "App.CycleStop", "App.ModSpawnProcess", "App.ModMinMainWnd",
    "App.GfxFInit", "App.SndFInit", "App.HScoreSend", "App.HScoreTop", "App.ForEach", "App.AttrSet",
    "App.ModAlreadyStart", "App.GlLog", "StrHost.ModFInit", "StrHost.ModInit", "StrHost.LangIdSet",
    "BfTest.Close", "BfTest.FrameSave", "BfTest.GfxDeviceLose", "BfTest.Minimize", "BfTest.Move",
    "BfTest.DesktopSet", "BfTest.JoyAttach", "BfTest.JoyFailQueries", "BfTest.Defer", "BfTest.Focus",
    "BfTest.ClockSet", "BfTest.ClockAdvance", "BfTest.ClockAutoStep", "BfTest.WorldClockSet",
    "BfTest.AudioRender", "BfTest.MousePresentSet", "BfTest.Restore", "DSound.Pause",
}

# Sample values by parameter name.
SAMPLES = {
    "x": 3, "y": 4, "dx": 1, "dy": 2, "a": 7, "b": 2, "f": 1.5, "step": 0.5, "k": 2.0,
    "p": (3, 4), "p1": (3, 4), "p2": (1, 2), "v": (1.0, 2.0), "v1": (1.0, 2.0), "v2": (3.0, 1.0),
    "r": (0, 0, 10, 10), "r1": (0, 0, 10, 10), "r2": (5, 5, 20, 20), "fr": (0.0, 0.0, 4.0, 4.0),
    "fr1": (0.0, 0.0, 4.0, 4.0), "fr2": (1.0, 1.0, 5.0, 5.0), "center": (1.0, 1.0), "corner": (1.0, 1.0),
    "size": (2.0, 2.0), "vkey": 65, "text": "a", "key": "StrMainWndTitle", "name": "Value",
    "row": 0, "place": 0, "score": 10, "entry": 0, "delta": 1, "value": 1, "data": b"abc",
    "xFrom": 0.0, "xTo": 10.0, "yFrom": 0.0, "yTo": 1.0, "func": ((0.0, 0.0), (1.0, 1.0)),
    "current": 0.0, "target": 1.0, "e": 0.5, "t": 0, "binding": 0, "button": 0, "joyKey": 0,
    "index": 0, "red": 1, "green": 2, "blue": 3, "alpha": 4, "angle": 0.5, "sine": 0.0, "cosine": 1.0,
    "cx": 1.0, "cy": 1.0, "sx": 1.0, "sy": 1.0, "s": 1.0, "left": 0, "top": 0, "right": 10,
    "bottom": 10, "level": 64, "volType": 0, "policy": 3, "flag": 0, "condition": 1,
    "obj": App, "path": "__name__", "linearFilter": 0, "wanted": False, "lives": 3, "second": 0,
    "event": "e", "detail": "d", "bonus": "b", "menu": "m", "state": "s",
    "fullScreen": False, "depth": 32, "sql": "select 1", "ms": 0,
}


def Annotation(node):
    return ast.unparse(node) if node is not None else "None"


def Matches(value, annotation, module):
    """Whether value has the documented type; None when the annotation
    says nothing checkable (Any)."""
    alternatives = [a.strip() for a in annotation.split("|")]
    if "Any" in alternatives:
        return None
    for alt in alternatives:
        if alt == "None" and value is None:
            return True
        if alt == "int" and type(value) is int:
            return True
        if alt in ("bool", "float", "str", "bytes") and type(value).__name__ == alt:
            return True
        if alt.startswith("tuple") and isinstance(value, tuple):
            return True
        if alt.startswith("list") and isinstance(value, list):
            return True
        if alt.startswith("dict") and isinstance(value, dict):
            return True
        if hasattr(module, alt) and isinstance(value, getattr(module, alt)):
            return True
    return False


def Stub(name):
    with open(os.path.join(STUBS, name + ".pyi"), encoding="utf-8") as f:
        return ast.parse(f.read())


def DocParams(obj, name):
    """The parameter names of a docstring's signature line, as the stubs
    spell them (tuples and defaults left out)."""
    first = (obj.__doc__ or "").strip().splitlines()[0] if obj.__doc__ else ""
    if not first.startswith(name + "("):
        return None
    depth, cur, parts = 0, "", []
    for ch in first[len(name) + 1:]:
        if ch in "([":
            depth += 1
        elif ch in ")]":
            if depth == 0:
                break
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur.strip())
    out = []
    for i, p in enumerate(parts):
        head = p.split("=")[0].strip()
        out.append("arg%d" % i if head.startswith("(") else "".join(c for c in head if c.isalnum() or c in "_*"))
    return out


class StubsMatchModules(unittest.TestCase):
    def test_every_name_in_both_with_the_same_parameters(self):
        for name in MODULES:
            module = __import__(name)
            tree = Stub(name)
            stub_names = set()
            for node in tree.body:
                if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
                    stub_names.add(node.name)
                elif isinstance(node, ast.AnnAssign):
                    stub_names.add(node.target.id)
            real = {n for n in vars(module) if not n.startswith("__")}
            self.assertEqual(stub_names, real, name)
            for node in tree.body:
                if isinstance(node, ast.FunctionDef):
                    self.CheckParams(name + "." + node.name, getattr(module, node.name), node, False)
                if isinstance(node, ast.ClassDef):
                    cls = getattr(module, node.name)
                    members = set()
                    for item in node.body:
                        if isinstance(item, ast.FunctionDef) and item.name != "__init__":
                            members.add(item.name)
                            self.CheckParams(name + "." + node.name + "." + item.name,
                                             getattr(cls, item.name), item, True)
                        elif isinstance(item, ast.AnnAssign):
                            members.add(item.target.id)
                    real_members = {m for m in vars(cls) if not m.startswith("__")}
                    self.assertEqual(members, real_members, name + "." + node.name)

    def CheckParams(self, qual, obj, node, method):
        doc = DocParams(obj, qual.rsplit(".", 1)[1])
        if doc is None:
            return
        names = [a.arg for a in node.args.args][1 if method else 0:]
        if node.args.vararg:
            names.append("*" + node.args.vararg.arg)
        if node.args.kwarg:
            names.append("**" + node.args.kwarg.arg)
        self.assertEqual([n.rstrip("_") for n in names], [d.rstrip("_") for d in doc], qual)


class DocumentedReturnTypes(unittest.TestCase):
    def test_functions_return_what_their_docstrings_say(self):
        App.GfxInit(0)
        checked, wrong = [], []
        for name in MODULES:
            module = __import__(name)
            for node in Stub(name).body:
                if not isinstance(node, ast.FunctionDef) or name + "." + node.name in NOT_CALLED:
                    continue
                self.Try(name + "." + node.name, getattr(module, node.name), node, module, checked, wrong)
        self.CheckMethods(checked, wrong)
        print("return types checked:", len(checked))
        self.assertEqual(wrong, [])
        self.assertGreater(len(checked), 150)
        self.assertIn("App.CtrlVKeyToChar", checked)

    def Try(self, qual, fn, node, module, checked, wrong, method=False):
        args = []
        params = node.args.args[1:] if method else node.args.args
        defaults = len(node.args.defaults)
        for i, a in enumerate(params):
            if i >= len(params) - defaults:
                break
            if a.arg not in SAMPLES:
                return
            args.append(SAMPLES[a.arg])
        try:
            result = fn(*args)
        except (TypeError, ValueError, RuntimeError, IndexError, KeyError, OSError):
            return
        ok = Matches(result, Annotation(node.returns), module)
        if ok is None:
            return
        checked.append(qual)
        if not ok:
            wrong.append("%s%r -> %r, documented %s" % (qual, tuple(args), result, Annotation(node.returns)))

    def CheckMethods(self, checked, wrong):
        import GameBase
        import SQLite
        font = DDraw.PageNew("Font")
        world = GameBase.WorldListType(8, 8, 32.0, 32.0, 0.0, 0.0, 0, 1, 1, 0, 0, 0, 0, 10, 0.0, 0.0)
        objects = GameBase.ObjListType()
        objects.ObjAdd(GameBase.ObjBaseType())
        thing = GameBase.WorldBaseType()
        thing.ulCMask = 1
        world.ObjAdd(thing, 2, 3)
        instances = {"DDraw.PageType": font, "GameBase.WorldListType": world,
                     "GameBase.ObjListType": objects, "GameBase.WorldBaseType": thing,
                     "GameBase.ObjBaseType": GameBase.ObjBaseType(), "GameBase.QueueType": GameBase.QueueType(),
                     "SQLite.DBType": SQLite.DBType(":memory:"), "GameBase.Parts2D": GameBase.Parts2D(10)}
        skip = {"Free", "FlushAll", "Close", "ObjFrontPop", "ObjBackPop", "ObjDel", "ListFlushKilled"}
        for qual, obj in instances.items():
            module_name, cls_name = qual.split(".")
            module = __import__(module_name)
            for node in Stub(module_name).body:
                if isinstance(node, ast.ClassDef) and node.name == cls_name:
                    for item in node.body:
                        if isinstance(item, ast.FunctionDef) and item.name != "__init__" and item.name not in skip:
                            self.Try(qual + "." + item.name, getattr(obj, item.name), item, module, checked,
                                     wrong, method=True)


bftest.run(globals())
