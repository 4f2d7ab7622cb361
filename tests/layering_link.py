#!/usr/bin/env python3
"""The layer order at link time: a layer's library may call only into itself,
the layers below it and outside libraries. A function declared low and
defined higher up (a link-time hook) passes the include check but fails here.

    layering_link.py NM RANK=LIBRARY [RANK=LIBRARY...]

RANK is the position of the library's layer (lowest 0). Prints one line per
symbol a library takes from a library of its own or a higher layer, and
exits with 1 when there is one.
"""
import subprocess
import sys


def symbols(nm, lib):
    out = subprocess.run([nm, "-g", "--format=posix", lib], check=True,
                         capture_output=True, text=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2 or parts[0].endswith(":"):
            continue  # an archive member's heading
        name, kind = parts[0], parts[1]
        if kind == "U":
            undefined.add(name)
        elif kind not in ("w", "v"):
            defined.add(name)
    return defined, undefined - defined


def demangle(names):
    try:
        out = subprocess.run(["c++filt"], input="\n".join(names), check=True,
                             capture_output=True, text=True).stdout
        return out.splitlines()
    except (OSError, subprocess.CalledProcessError):
        return list(names)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    nm = argv[1]
    libs = []
    for arg in argv[2:]:
        rank, lib = arg.split("=", 1)
        defined, needed = symbols(nm, lib)
        libs.append((int(rank), lib.rsplit("/", 1)[-1], defined, needed))
    faults = 0
    for rank, name, _, needed in libs:
        below = set()
        for r, _, d, _ in libs:
            if r < rank:
                below |= d
        for r, other, d, _ in libs:
            if other == name or r < rank:
                continue
            wrong = sorted((needed & d) - below)
            for mangled, plain in zip(wrong, demangle(wrong)):
                where = "the higher layer's" if r > rank else "its own layer's"
                print(f"{name} uses {plain} ({mangled}) of {where} {other}")
                faults += 1
    if faults:
        print(f"{faults} symbol(s) break the layer order at link time")
        return 1
    print(f"layering.link: {len(libs)} libraries follow the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
