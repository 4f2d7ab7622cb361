"""Writes the API reference (docs/api.md) from the docstrings of the engine's
script modules, and checks it.

Run by the engine as a game from this folder (see docs/api_docs.cmake):
  BF_API_OUT=FILE     write the reference to FILE
  BF_API_CHECK=FILE   compare the reference with FILE (the committed one)
Every function, method, type and attribute must have a docstring whose first
line is its call signature (functions and methods: "Name(args)"), followed
by at least one line saying what it does, and (when it takes arguments) an
"Arguments:" block with a line for each argument (see Args.py). Missing or
malformed docstrings are listed one per line as "API REFERENCE: MISSING
<Module.Name>"; the last line is "API REFERENCE: OK" or "API REFERENCE: FAILED".
"""
import os
import sys

import Args
import Constants
import Stubs

MODULES = ["App", "StrHost", "DSound", "DDraw", "GameBase", "SQLite", "CustImg",
           "SoundMod", "FuzzyBase"]
BUILTIN_FUNCTION = type(len)
METHOD_DESCRIPTOR = type(str.join)
CLASS_METHOD = type(dict.__dict__["fromkeys"])
GETSET = type(type.__dict__["__dict__"])
MEMBER = type(type.__dict__["__dictoffset__"])
CONSTANT_TYPES = (int, float, str, bytes, tuple, bool, type(None))

problems = []


def doc_lines(obj):
    doc = obj.__doc__ if isinstance(getattr(obj, "__doc__", None), str) else ""
    return [line.rstrip() for line in doc.strip().splitlines()]


def check_callable(qualname, name, obj):
    """The docstring of a function or method: signature line, meaning line."""
    lines = doc_lines(obj)
    if not lines:
        problems.append("MISSING " + qualname + " (no docstring)")
    elif not lines[0].startswith(name + "("):
        problems.append("MISSING " + qualname + " (first line must be the signature "
                        + name + "(...), not " + repr(lines[0][:40]) + ")")
    elif len(lines) < 2 or not "".join(lines[1:]).strip():
        problems.append("MISSING " + qualname + " (no line of meaning after the signature)")
    else:
        check_arguments(qualname, name, lines)
    return lines



def check_arguments(qualname, name, lines):
    """Every argument of the signature has a line in the Arguments block,
    and every line there names an argument of the signature."""
    sig = Stubs.parse_signature(lines[0], name)
    if sig is None:
        return
    wanted = Args.signature_names(sig[0])
    _, entries, bad = Args.parse(lines[1:])
    for b in bad:
        problems.append("MISSING " + qualname + " (" + b + ")")
    for extra in [n for n in entries if n not in wanted]:
        problems.append("MISSING " + qualname + " (the Arguments block names " + extra
                        + ", which the signature lacks)")
    lacking = [n for n in wanted if n not in entries]
    if lacking:
        problems.append("MISSING " + qualname + " (no line in its Arguments block for "
                        + ", ".join(lacking) + ")")


def check_plain(qualname, obj, what):
    lines = doc_lines(obj)
    if not lines:
        problems.append("MISSING " + qualname + " (" + what + " without a docstring)")
    return lines


def entry(out, heading, lines):
    out.append("#### `" + heading + "`")
    out.append("")
    for line in lines:
        out.append(line)
    out.append("")


def callable_entry(out, prefix, lines, name):
    if lines and lines[0].startswith(name + "("):
        entry(out, prefix + lines[0], Args.render(lines[1:]))
    else:
        entry(out, prefix + name + "(...)", lines)


def class_members(cls):
    """A type's methods and attributes, each a sorted list of (name, value)."""
    methods, attributes = [], []
    for attr, value in sorted(vars(cls).items()):
        if attr.startswith("__"):
            continue
        if isinstance(value, (METHOD_DESCRIPTOR, CLASS_METHOD, BUILTIN_FUNCTION, staticmethod)):
            methods.append((attr, value))
        elif isinstance(value, (GETSET, MEMBER, property)):
            attributes.append((attr, value))
        elif isinstance(value, CONSTANT_TYPES):
            attributes.append((attr, value))
        else:
            methods.append((attr, value))
    return methods, attributes


def fresh_instance(cls):
    """An instance made without arguments, for the defaults of its
    attributes; None when the type needs arguments."""
    try:
        return cls()
    except Exception:
        return None


def attribute_default(instance, attr):
    """The attribute's value on a fresh instance, as shown in the reference;
    None when there is no instance or the value is not a plain one."""
    if instance is None:
        return None
    try:
        value = getattr(instance, attr)
    except Exception:
        return None
    plain = (int, float, str, bool, type(None))
    if isinstance(value, plain) or (isinstance(value, tuple) and all(isinstance(v, plain) for v in value)):
        return repr(value)
    return None


def module_kinds(module):
    """A module's functions, types and constants, each a sorted list of
    (name, value)."""
    functions, types, constants = [], [], []
    for attr in sorted(vars(module)):
        if attr.startswith("__"):
            continue
        value = getattr(module, attr)
        if isinstance(value, type):
            types.append((attr, value))
        elif callable(value):
            functions.append((attr, value))
        else:
            constants.append((attr, value))
    return functions, types, constants


def type_section(out, module, name, cls):
    qual = module + "." + name
    lines = check_plain(qual, cls, "type")
    out.append("### `" + qual + "`")
    out.append("")
    if lines and lines[0].startswith(name):
        # The first line names the type, with its constructor's arguments
        # when scripts make it by calling it.
        if "(" in lines[0]:
            out.append("Made by calling `" + module + "." + lines[0] + "`.")
            out.append("")
            check_arguments(qual, name, lines)
        lines = Args.render(lines[1:])
    out.extend(lines)
    out.append("")
    methods, attributes = class_members(cls)
    instance = fresh_instance(cls)
    for attr, value in methods:
        fn = value.__func__ if isinstance(value, staticmethod) else value
        lines = check_callable(qual + "." + attr, attr, fn)
        callable_entry(out, name + ".", lines, attr)
    if attributes:
        out.append("Attributes of `" + name + "`:")
        out.append("")
        for attr, value in attributes:
            if isinstance(value, CONSTANT_TYPES):
                out.append("- `" + attr + "` = `" + repr(value) + "`")
                continue
            lines = check_plain(qual + "." + attr, value, "attribute")
            shown = " ".join(lines)
            default = attribute_default(instance, attr)
            if default is not None:
                shown += " Default: `" + default + "`."
            out.append("- `" + attr + "`: " + shown)
        out.append("")


def module_section(out, name):
    module = __import__(name)
    functions, types, constants = module_kinds(module)
    out.append("## " + name)
    out.append("")
    mod_doc = doc_lines(module)
    if mod_doc:
        out.extend(mod_doc)
        out.append("")
    if functions:
        out.append("### Functions")
        out.append("")
        for attr, value in functions:
            lines = check_callable(name + "." + attr, attr, value)
            callable_entry(out, name + ".", lines, attr)
    for attr, value in types:
        type_section(out, name, attr, value)
    if constants:
        out.append("### Constants")
        out.append("")
        out.append("| Name | Value | Meaning |")
        out.append("|---|---|---|")
        for attr, value in constants:
            shown = hex(value) if isinstance(value, int) and not isinstance(value, bool) and value > 0xFFFF else repr(value)
            what = Constants.meaning(name + "." + attr)
            if what is None:
                problems.append("MISSING " + name + "." + attr + " (no meaning in Constants.py)")
            out.append("| `" + name + "." + attr + "` | `" + shown + "` | " + (what or "") + " |")
        out.append("")


def reference():
    out = [
        "# Brackenfold API reference",
        "",
        "Every module, function, type and attribute the engine gives game scripts,",
        "generated from their docstrings by `cmake --build build --target api_docs`",
        "(do not edit by hand: `./scripts/test.sh` fails when this file and the",
        "code differ). Signatures give argument names and defaults, and each",
        "function's Arguments list gives every argument's type, meaning and unit;",
        "colours are 32-bit ARGB (`DDraw.RGB`, `DDraw.RGBA`), times are",
        "milliseconds of the engine clock unless a line says otherwise.",
        "",
        "Modules: " + ", ".join("[" + m + "](#" + m.lower() + ")" for m in MODULES) + ".",
        "",
    ]
    for name in MODULES:
        module_section(out, name)
    return "\n".join(out).rstrip() + "\n"


def stubs():
    """BF_STUBS_OUT=DIR writes DIR/<Module>.pyi for every module;
    BF_STUBS_CHECK=DIR compares them with the files there. True when the
    committed stubs are stale."""
    # The test module BfTest (registered with BRACKENFOLD_TEST=1) gets a
    # stub too, for the games' tests; it is not part of the reference.
    texts = {name: Stubs.module_stub(name, __import__(name), module_kinds(__import__(name)),
                                     doc_lines, class_members) for name in MODULES + ["BfTest"]}
    out_dir = os.environ.get("BF_STUBS_OUT")
    if out_dir:
        os.makedirs(out_dir, exist_ok=True)
        for name, text in texts.items():
            with open(os.path.join(out_dir, name + ".pyi"), "w", encoding="utf-8") as f:
                f.write(text)
        print("Type stubs written to " + out_dir)
    check_dir = os.environ.get("BF_STUBS_CHECK")
    stale = []
    if check_dir:
        for name, text in texts.items():
            path = os.path.join(check_dir, name + ".pyi")
            try:
                with open(path, encoding="utf-8") as f:
                    committed = f.read()
            except OSError:
                committed = None
            if committed != text:
                stale.append(path)
        for path in stale:
            print("API REFERENCE: " + path + " is stale; regenerate it with "
                  "`cmake --build build --target api_docs` and commit it")
    return bool(stale)


def argument_check_works():
    """The argument check run on docstrings with known faults: True when it
    reports each of them and nothing for a complete one (so a broken check
    cannot pass the reference silently)."""
    cases = [
        (["F(a, b=1)", "Does it.", "Arguments:", "  a, b (int): numbers."], []),
        (["F((x, y), z=0)", "Does it.", "Arguments:", "  (x, y) (tuple[int, int]): a point.",
          "  z (float): a depth."], []),
        (["F(a, b=1)", "Does it."], ["a, b"]),
        (["F(a, b=1)", "Does it.", "Arguments:", "  a (int): a number."], ["b"]),
        (["F(a)", "Does it.", "Arguments:", "  a (int): a number.", "  c (int): gone."], ["names c"]),
        (["F(a)", "Does it.", "Arguments:", "  a: no type."], ["malformed", "for a"]),
    ]
    global problems
    kept = problems
    try:
        for lines, expected in cases:
            problems = []
            check_arguments("Self.F", "F", lines)
            if len(problems) != len(expected) or not all(e in p for e, p in zip(expected, problems)):
                return False
    finally:
        problems = kept
    return True


def test_module_check():
    """The test module BfTest is not in the reference (docs/guide/testing.md
    describes it), but its docstrings follow the same rules: they give its
    stub."""
    functions, types, _ = module_kinds(__import__("BfTest"))
    for attr, value in functions:
        check_callable("BfTest." + attr, attr, value)
    for attr, cls in types:
        for method, value in class_members(cls)[0]:
            fn = value.__func__ if isinstance(value, staticmethod) else value
            check_callable("BfTest." + attr + "." + method, method, fn)


def main():
    text = reference()
    test_module_check()
    if not argument_check_works():
        problems.append("MISSING arguments: the Arguments block check itself misses a known fault")
    failed = bool(problems)
    for p in problems:
        print("API REFERENCE: " + p)
    out_path = os.environ.get("BF_API_OUT")
    if out_path:
        with open(out_path, "w", encoding="utf-8") as f:
            f.write(text)
        print("API reference written to " + out_path)
    failed = stubs() or failed
    check_path = os.environ.get("BF_API_CHECK")
    if check_path:
        try:
            with open(check_path, encoding="utf-8") as f:
                committed = f.read()
        except OSError as e:
            committed = None
            print("API REFERENCE: cannot read " + check_path + ": " + str(e))
        if committed != text:
            failed = True
            print("API REFERENCE: " + check_path + " is stale; regenerate it with "
                  "`cmake --build build --target api_docs` and commit it")
            if committed is not None:
                import difflib
                diff = difflib.unified_diff(committed.splitlines(), text.splitlines(),
                                            "docs/api.md (committed)", "docs/api.md (from the code)",
                                            lineterm="", n=1)
                for i, line in enumerate(diff):
                    if i >= 60:
                        print("...")
                        break
                    print(line)
    print("API REFERENCE: " + ("FAILED" if failed else "OK"))
    sys.stdout.flush()
    if failed:
        # A non-zero exit status, so the build target fails too.
        raise RuntimeError("the API reference is incomplete or stale (see above)")


main()
