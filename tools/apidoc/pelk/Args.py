"""The "Arguments:" block of a docstring: one line per argument, after the
signature and the lines of meaning:

    Arguments:
      name (type): what it is, its unit and what its default does.
      x, y (float): several arguments with one description.
      (left, top, right, bottom) (tuple[float, float, float, float]): a tuple argument.
      colour (int): ... (older spelling: ulColor).

The type is Python annotation text (int, float, str, bool, bytes,
"int | None", "Callable[..., Any]", a type of the module such as PageType or
of another module such as DDraw.PageType); the stubs use it as the
parameter's type. "(older spelling: NAME)" in a description names a keyword
that still works in place of the argument. Every argument of the signature
must have a line (the reference check lists those without)."""
import re

HEADER = "Arguments:"
ENTRY = re.compile(r"^\s+(?P<names>\S.*?) \((?P<type>[^()]*(?:\([^()]*\)[^()]*)*)\): (?P<text>.*)$")
OLDER = re.compile(r"\(older spelling: ([A-Za-z_]\w*)\)")


def split_names(text):
    """'x, y' gives ['x', 'y']; '(l, t), b' gives ['(l, t)', 'b']."""
    names, depth, cur = [], 0, ""
    for ch in text:
        if ch == "(":
            depth += 1
        elif ch == ")":
            depth -= 1
        if ch == "," and depth == 0:
            names.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        names.append(cur.strip())
    return names


def norm(name):
    return name.replace(" ", "")


def parse(lines):
    """The docstring's lines split into (body, entries, problems): body is
    every line before the Arguments block and after it; entries maps each
    argument name (spaces removed) to (type, text, older spelling or None,
    the name as written)."""
    body, entries, problems = [], {}, []
    in_block = False
    last = None
    for line in lines:
        if line.strip() == HEADER and not in_block:
            in_block = True
            continue
        if in_block:
            m = ENTRY.match(line)
            if m:
                older = OLDER.search(m.group("text"))
                for name in split_names(m.group("names")):
                    last = norm(name)
                    entries[last] = (m.group("type").strip(), m.group("text").strip(),
                                     older.group(1) if older else None, name)
                continue
            if line.startswith("    ") and last is not None:
                t, text, older, shown = entries[last]
                entries[last] = (t, text + " " + line.strip(), older, shown)
                continue
            if line.startswith(" ") and line.strip():
                problems.append("malformed argument line " + repr(line.strip()[:50]))
                continue
            in_block = False
        body.append(line)
    return body, entries, problems


def signature_names(args):
    """The argument names of a signature's argument texts (defaults cut)."""
    out = []
    for raw in args:
        head = raw.partition("=")[0].strip() if not raw.startswith("(") else raw[:raw.index(")") + 1]
        out.append(norm(head))
    return out


def render(lines):
    """The docstring's lines as the reference shows them: the Arguments
    block as a list."""
    body, entries, _ = parse(lines)
    if not entries:
        return lines
    # The block goes where it was: after the lines of meaning, before any
    # line that followed it.
    out, inserted = [], False
    in_block = False
    for line in lines:
        if line.strip() == HEADER and not inserted:
            out.append("")
            out.append("Arguments:")
            out.append("")
            groups = []
            for _, (typ, text, _, name) in entries.items():
                if groups and groups[-1][1] == typ and groups[-1][2] == text:
                    groups[-1][0].append(name)
                else:
                    groups.append(([name], typ, text))
            for names, typ, text in groups:
                out.append("- " + ", ".join("`" + n + "`" for n in names) + " (`" + typ + "`): " + text)
            out.append("")
            inserted = True
            in_block = True
            continue
        if in_block:
            if ENTRY.match(line) or (line.startswith(" ") and line.strip()):
                continue
            in_block = False
        out.append(line)
    while out and not out[-1].strip():
        out.pop()
    return out
