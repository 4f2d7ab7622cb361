"""Type stubs (.pyi) of the engine modules, written from the same docstrings
as the API reference: one file per module with every function, type,
method, attribute and constant, their parameter names and defaults, the
types the docstrings give and the first line of meaning.

Parameter types come from the docstring's Arguments block (see Args.py);
an argument it does not describe follows the engine's naming: f... is a
float, ul.../l.../w.../b... an int (a flag is an int or a bool); others take
Any. An older spelling of a keyword becomes a keyword-only parameter, so
scripts that use it still type-check. Return and attribute types come from
the docstring ("-> int", "AInds: DDraw.AnimType, int or None"); what no
Python type says is Any."""
import keyword
import re

import Args

MODULE_NAMES = ("App", "StrHost", "DSound", "DDraw", "GameBase", "SQLite", "CustImg", "SoundMod",
                "FuzzyBase", "BfTest")
# The other engine modules a stub's annotations name; filled while a stub
# is written, for its import lines.
imports_used = set()
current_module = [""]

SIMPLE = {"int": "int", "float": "float", "str": "str", "bool": "bool", "bytes": "bytes",
          "None": "None", "list": "list[Any]", "dict": "dict[str, Any]", "object": "Any",
          "tuple": "tuple[Any, ...]"}


def split_top(text):
    """Splits at commas outside brackets."""
    parts, depth, cur = [], 0, ""
    for ch in text:
        if ch in "([{":
            depth += 1
        elif ch in ")]}":
            depth -= 1
        if ch == "," and depth == 0:
            parts.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        parts.append(cur.strip())
    return parts


def parse_signature(line, name):
    """'Name(a, b=1) -> int' gives (['a', 'b=1'], 'int'); None when the line
    is not a signature of name."""
    if not line.startswith(name + "("):
        return None
    depth, end = 0, None
    for i in range(len(name), len(line)):
        if line[i] == "(":
            depth += 1
        elif line[i] == ")":
            depth -= 1
            if depth == 0:
                end = i
                break
    if end is None:
        return None
    args = split_top(line[len(name) + 1:end])
    rest = line[end + 1:].strip()
    ret = rest[2:].strip() if rest.startswith("->") else None
    return args, ret


def param_name(raw, index):
    if raw.startswith("("):
        return "arg%d" % index
    name = re.sub(r"[^A-Za-z0-9_*]", "", raw)
    if keyword.iskeyword(name.lstrip("*")):
        name += "_"
    return name or "arg%d" % index


def param_type(name):
    bare = name.lstrip("*")
    if re.match(r"f[A-Z]", bare):
        return "float"
    if re.match(r"(ul|l|w|b|dw)[A-Z]", bare):
        return "int"
    return "Any"


def type_text(text, local_types):
    """A docstring's type words as a Python annotation."""
    if text is None:
        return "None"
    text = text.strip().rstrip(".")
    if " or " in text or ", " in text and not text.startswith(("(", "[")):
        alts = [a.strip() for a in re.split(r",| or ", text) if a.strip()]
        mapped = [type_text(a, local_types) for a in alts]
        if "Any" in mapped:
            return "Any | None" if "None" in mapped else "Any"
        out = []
        for m in mapped:
            if m not in out:
                out.append(m)
        return " | ".join(out)
    if text.startswith("("):
        return "tuple[Any, ...]"
    if text.startswith("["):
        return "list[Any]"
    if text in SIMPLE:
        return SIMPLE[text]
    if text in local_types:
        return text
    if re.fullmatch(r"[A-Z]\w*\.[A-Z]\w*", text):
        # A type of an engine module ("DDraw.AnimType").
        return annotation(text, local_types)
    return "Any"


def annotation(text, local_types):
    """An Arguments block's type as a stub annotation: Python annotation
    text whose names are builtins, typing names, the module's own types or
    Module.Type of another engine module; Any for anything else."""
    names = re.findall(r"[A-Za-z_][\w.]*", text)
    known = {"int", "float", "str", "bool", "bytes", "None", "Any", "Callable", "list", "tuple", "dict",
             "Sequence", "object", "type"}
    for n in names:
        if n in known or n in local_types:
            continue
        mod, _, typ = n.partition(".")
        if typ and mod in MODULE_NAMES:
            imports_used.add(mod)
            continue
        return "Any"
    # The module's own types go without its name.
    return re.sub(r"\b" + current_module[0] + r"\.", "", text)


def params_text(args, method, entries=None, local_types=()):
    entries = entries or {}
    out = ["self"] if method else []
    seen_default = False
    names = set()
    older = []
    for i, raw in enumerate(args):
        head, eq, default = raw.partition("=")
        key = Args.signature_names([raw])[0]
        name = param_name(head.strip(), i)
        while name in names:
            name += "_"
        names.add(name)
        entry = entries.get(key)
        if name.startswith("*"):
            out.append(name + ": " + (annotation(entry[0], local_types) if entry else "Any"))
            continue
        has_default = bool(eq) or seen_default
        seen_default = seen_default or bool(eq)
        typ = annotation(entry[0], local_types) if entry else param_type(name)
        out.append(name + ": " + typ + (" = ..." if has_default else ""))
        if entry and entry[2]:
            older.append(entry[2] + ": " + typ + " = ...")
    if older:
        if not any(p.startswith("*") for p in out):
            out.append("*")
        out.extend(older)
    return ", ".join(out)


def doc_summary(lines):
    text = " ".join(l.strip() for l in Args.parse(lines[1:])[0] if l.strip())
    first = re.split(r"(?<=\.)\s", text, maxsplit=1)[0] if text else ""
    return first.replace("\\", "\\\\").replace('"""', "'''")


def func_stub(name, lines, local_types, method=False, indent=""):
    sig = parse_signature(lines[0], name) if lines else None
    if sig is None:
        args, ret = ["*args", "**kwargs"], "object"
    else:
        args, ret = sig
    _, entries, _ = Args.parse(lines[1:]) if lines else (None, {}, None)
    params = params_text(args, method, entries, local_types)
    out = [indent + "def " + name + "(" + params + ") -> " + type_text(ret, local_types) + ":"]
    summary = doc_summary(lines)
    out.append(indent + '    """' + summary + '"""' if summary else indent + "    ...")
    return out


def attribute_stub(attr, lines, local_types, indent):
    typ = "Any"
    if lines and ":" in lines[0] and lines[0].split(":", 1)[0].strip() == attr:
        typ = type_text(lines[0].split(":", 1)[1], local_types)
    return [indent + attr + ": " + typ]


def module_stub(name, module, kinds, doc_lines, members):
    """kinds: the reference's sorting of the module's names into functions,
    types and constants; members(cls): a type's methods and attributes."""
    functions, types, constants = kinds
    local_types = {attr for attr, _ in types}
    mod_doc = doc_lines(module)
    imports_used.clear()
    current_module[0] = name
    head = ['"""' + (re.split(r"(?<=\.)\s", mod_doc[0], maxsplit=1)[0] if mod_doc else name) + '"""',
            "# Generated from the engine's docstrings by tools/apidoc with docs/api.md:",
            "# regenerate with `cmake --build build --target api_docs`, do not edit."]
    out = []
    for attr, value in constants:
        out.append(attr + ": " + type(value).__name__)
    if constants:
        out.append("")
    for attr, value in functions:
        out.extend(func_stub(attr, doc_lines(value), local_types))
        out.append("")
    for attr, cls in types:
        out.extend(class_stub(attr, cls, local_types, doc_lines, members))
        out.append("")
    imports_used.discard(name)
    text = "\n".join(out)
    typing = ["Any"] + [n for n in ("Callable", "Sequence") if re.search(r"\b" + n + r"\[", text)]
    head.append("from typing import " + ", ".join(typing))
    head.extend("import " + m for m in sorted(imports_used))
    head.append("")
    return "\n".join(head + out).rstrip() + "\n"


def class_stub(name, cls, local_types, doc_lines, members):
    lines = doc_lines(cls)
    out = ["class " + name + ":"]
    summary = doc_summary(lines)
    out.append('    """' + summary + '"""' if summary else "    ...")
    if lines and lines[0].startswith(name + "("):
        sig = parse_signature(lines[0], name)
        if sig:
            _, entries, _ = Args.parse(lines[1:])
            out.append("    def __init__(" + params_text(sig[0], True, entries, local_types) + ") -> None: ...")
    methods, attributes = members(cls)
    for attr, value in attributes:
        if isinstance(value, (int, float, str, bytes, bool)):
            out.append("    " + attr + ": " + type(value).__name__)
        else:
            out.extend(attribute_stub(attr, doc_lines(value), local_types, "    "))
    for attr, value in methods:
        fn = value.__func__ if isinstance(value, staticmethod) else value
        out.extend(func_stub(attr, doc_lines(fn), local_types, method=True, indent="    "))
    return out
