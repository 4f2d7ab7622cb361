#!/usr/bin/env python3
"""brackenfold-bundle: turns a game folder into a folder and a .tar.gz that a
player unpacks and runs on another Linux machine, without the engine or
Python installed there.

    brackenfold-bundle [--name N] [--version V] [--out DIR] [--with-dialog]
                       [--engine PATH] [--no-tar] GAME_FOLDER

GAME_FOLDER holds the game's storages, packed (pelk.stg, Game.stg,
Distr.stg) or loose (pelk/, Game/, Distr/), movies (*.swf) and optionally
bundle.txt:

    name = Marsh Runner       # the bundle's and the executable's name
    version = 1.2
    icon = art/icon.png       # else the storage entry Icon.png, else a default
    files = README.txt docs/*.pdf   # extra files copied beside the game

The result, dist/<Name>-<version>-linux-x86_64/ (and .tar.gz beside it):

    <Name>            the engine executable, run path $ORIGIN/lib
    <Name>.sh         launcher (--install-desktop adds a menu entry)
    <Name>.desktop    desktop entry, <Name>.png its icon
    *.stg, *.swf      the game's storages (loose folders packed by stgtool,
                      scripts compiled) and movies
    lib/              the shared libraries the engine loads, except the
                      base system's (see BASE_SYSTEM), and the interpreter's
                      standard library: lib/python3.X.zip (compiled pure
                      modules) and lib/python3.X/lib-dynload/ (extension
                      modules); the engine uses only these when they are there
    brackenfold-dialog-gtk.so   only with --with-dialog

Runs on the developer's machine with Python 3 (standard library only),
patchelf, ldd and strip (binutils)."""

import argparse
import fnmatch
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile

HERE = os.path.dirname(os.path.realpath(__file__))

# Libraries every Linux desktop has and that must come from it, never from
# the bundle. Matched against sonames (fnmatch patterns), each with why.
BASE_SYSTEM = [
    # The C runtime and its loader: tied to the kernel and to the system's
    # name services; the bundle's floor is the glibc it was built with.
    ("ld-linux*.so*", "glibc: the program loader"),
    ("libc.so.*", "glibc"),
    ("libm.so.*", "glibc"),
    ("libdl.so.*", "glibc"),
    ("libpthread.so.*", "glibc"),
    ("librt.so.*", "glibc"),
    ("libresolv.so.*", "glibc: DNS resolver, follows the system's configuration"),
    ("libutil.so.*", "glibc"),
    ("libnsl.so.*", "glibc: name services"),
    ("libnss_*", "glibc: name services, follow /etc/nsswitch.conf"),
    ("libcrypt.so.*", "libxcrypt, part of every base system"),
    # The C++ runtime: a newer system copy runs older programs; bundling an
    # older one would break the system's drivers loaded into the process.
    ("libstdc++.so.*", "C++ runtime (GCC)"),
    ("libgcc_s.so.*", "C++ runtime (GCC)"),
    # Graphics drivers: OpenGL/EGL/GLX/Vulkan dispatch and Mesa's buffer and
    # DRM libraries must match the kernel driver and the GPU of the machine.
    ("libGL.so.*", "OpenGL: matches the system's GPU driver"),
    ("libGLX*.so.*", "GLX: matches the system's GPU driver"),
    ("libGLdispatch.so.*", "GL vendor dispatch (libglvnd)"),
    ("libOpenGL.so.*", "OpenGL (libglvnd)"),
    ("libEGL*.so.*", "EGL: matches the system's GPU driver"),
    ("libGLES*.so.*", "OpenGL ES: matches the system's GPU driver"),
    ("libvulkan.so.*", "Vulkan loader: finds the system's drivers"),
    ("libgbm.so.*", "Mesa buffer manager: part of the GPU driver"),
    ("libdrm*.so.*", "kernel DRM interface: part of the GPU driver"),
    ("libglapi.so.*", "Mesa: part of the GPU driver"),
    # Display servers' client libraries: they speak the protocol of the
    # system's X server or Wayland compositor.
    ("libX*.so.*", "X11 client libraries"),
    ("libxcb*.so.*", "X11 (XCB) client libraries"),
    ("libxkbcommon*.so.*", "keyboard layouts of the display server"),
    ("libwayland-*.so.*", "Wayland client libraries"),
    ("libdecor-*.so.*", "Wayland window decorations, drawn by the desktop's plug-ins"),
    ("libICE.so.*", "X11 session management"),
    ("libSM.so.*", "X11 session management"),
    # Sound servers' client libraries: they speak the protocol of the
    # system's sound server and read its configuration.
    ("libasound.so.*", "ALSA: reads the system's sound configuration"),
    ("libpulse*.so*", "PulseAudio client: talks to the system's sound server"),
    ("libpipewire-*.so.*", "PipeWire client: talks to the system's sound server"),
    ("libjack.so.*", "JACK client: talks to the system's sound server"),
    # Base services every desktop runs, whose files or daemons the library
    # must match.
    ("libdbus-1.so.*", "D-Bus: talks to the system's message bus"),
    ("libsystemd.so.*", "systemd: talks to the system's daemons"),
    ("libudev.so.*", "udev: reads the system's device database"),
    ("libfontconfig.so.*", "fontconfig: reads the system's font configuration"),
    ("libfreetype.so.*", "FreeType: comes with the system's fontconfig"),
    ("libexpat.so.*", "expat: part of every base system (fontconfig, D-Bus)"),
    ("libz.so.*", "zlib: part of every base system"),
]

# Extension modules of the interpreter left out: tests of the interpreter
# itself, and modules for terminals, old databases and sound devices that a
# game has no use for (they would pull in their libraries).
SKIPPED_EXTENSIONS = ["_test*", "_ctypes_test", "_xx*", "xxlimited*", "_curses*", "readline",
                      "_dbm", "_gdbm", "nis", "ossaudiodev", "_tkinter", "_crypt"]
# Parts of the standard library left out: its tests, the IDE, Tk, tools for
# installing packages, and the interpreter's build files.
SKIPPED_STDLIB = ["test", "idlelib", "tkinter", "turtledemo", "turtle.py", "ensurepip", "lib2to3",
                  "distutils", "venv", "pydoc_data", "site-packages", "dist-packages",
                  "config-*", "lib-dynload", "__pycache__", "sitecustomize.py", "*.exe"]


def fail(message):
    sys.stderr.write("brackenfold-bundle: %s\n" % message)
    sys.exit(1)


def say(message):
    print(message, flush=True)


def size_text(n):
    return "%.1f MB" % (n / 1e6)


# ---- ELF: the libraries a file asks for (DT_NEEDED) ----

def elf_needed(path):
    """The DT_NEEDED names of a 64-bit little-endian ELF file."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
        fail("%s is not a 64-bit little-endian ELF file" % path)
    e_phoff, = struct.unpack_from("<Q", data, 0x20)
    e_phentsize, e_phnum = struct.unpack_from("<HH", data, 0x36)
    loads, dynamic = [], None
    for i in range(e_phnum):
        p_type, _, p_offset, p_vaddr, _, p_filesz = struct.unpack_from("<IIQQQQ", data, e_phoff + i * e_phentsize)
        if p_type == 1:
            loads.append((p_vaddr, p_offset, p_filesz))
        elif p_type == 2:
            dynamic = (p_offset, p_filesz)
    if not dynamic:
        return []

    def file_offset(vaddr):
        for v, off, size in loads:
            if v <= vaddr < v + size:
                return off + vaddr - v
        fail("%s: a dynamic entry points outside the file" % path)

    needed, strtab = [], None
    for i in range(dynamic[1] // 16):
        tag, val = struct.unpack_from("<qQ", data, dynamic[0] + i * 16)
        if tag == 0:
            break
        if tag == 1:
            needed.append(val)
        elif tag == 5:
            strtab = file_offset(val)
    names = []
    for off in needed:
        end = data.index(b"\0", strtab + off)
        names.append(data[strtab + off:end].decode())
    return names


def ldd_paths(path):
    """soname -> path of every library the loader finds for `path`."""
    out = subprocess.run(["ldd", path], capture_output=True, text=True)
    if out.returncode != 0:
        fail("ldd %s failed: %s" % (path, out.stderr.strip() or out.stdout.strip()))
    found = {}
    for line in out.stdout.splitlines():
        m = re.match(r"\s*(\S+) => (\S+) \(0x", line)
        if m:
            found[m.group(1)] = m.group(2)
        elif "=> not found" in line:
            fail("%s needs %s, which this machine does not have" % (path, line.split()[0]))
    return found


def base_reason(soname):
    for pattern, why in BASE_SYSTEM:
        if fnmatch.fnmatch(soname, pattern):
            return why
    return None


def libraries_of(roots):
    """The libraries `roots` load, directly or through other bundled ones,
    that are not the base system's: soname -> path; and the base-system
    sonames met on the way."""
    paths = {}
    for r in roots:
        paths.update(ldd_paths(r))
    taken, excluded = {}, set()
    todo = [n for r in roots for n in elf_needed(r)]
    while todo:
        name = todo.pop()
        if name in taken or name in excluded:
            continue
        if base_reason(name):
            excluded.add(name)
            continue
        path = paths.get(name)
        if not path:
            fail("cannot find %s (needed by the engine)" % name)
        taken[name] = path
        todo.extend(elf_needed(path))
    return taken, excluded


# ---- Inputs ----

def read_bundle_txt(folder):
    conf = {}
    path = os.path.join(folder, "bundle.txt")
    if not os.path.exists(path):
        return conf
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            key, sep, value = line.partition("=")
            key = key.strip().lower()
            if not sep or key not in ("name", "version", "icon", "files"):
                fail("%s:%d: expected name, version, icon or files = VALUE" % (path, number))
            conf[key] = value.strip()
    return conf


def find_tool(name, engine):
    for place in (os.path.dirname(engine), HERE):
        p = os.path.join(place, name)
        if os.access(p, os.X_OK) and not os.path.isdir(p):
            return p
    p = shutil.which(name)
    if not p:
        fail("%s not found (looked beside the engine and on PATH)" % name)
    return p


def default_engine():
    env = os.environ.get("BRACKENFOLD_ENGINE")
    if env:
        return env
    # Installed: bin/brackenfold-bundle beside bin/brackenfold. In the
    # source tree: tools/bundle/bundle.py and the build folder build/.
    for p in (os.path.join(HERE, "brackenfold"), os.path.join(HERE, "..", "..", "build", "brackenfold")):
        if os.access(p, os.X_OK):
            return os.path.normpath(p)
    found = shutil.which("brackenfold")
    if not found:
        fail("no engine found: give --engine PATH")
    return found


def default_icon(engine):
    for p in (os.path.join(HERE, "icon.png"),
              os.path.join(os.path.dirname(engine), "..", "share", "brackenfold", "bundle", "icon.png")):
        if os.path.exists(p):
            return p
    fail("the default icon is missing")


# ---- The interpreter's standard library ----

def python_version(engine):
    for name in elf_needed(engine):
        m = re.match(r"libpython(\d+)\.(\d+)\.so", name)
        if m:
            return int(m.group(1)), int(m.group(2))
    fail("the engine does not load libpython")


def engine_stdlib(engine, major, minor):
    """The standard library of the libpython the engine loads (not
    necessarily this tool's interpreter): <prefix>/lib/python3.X beside
    <prefix>/lib[/<multiarch>]/libpython3.X.so."""
    libpython = next((p for n, p in ldd_paths(engine).items() if n.startswith("libpython")), None)
    if not libpython:
        fail("the engine's libpython was not found")
    d = os.path.dirname(os.path.realpath(libpython))
    while d != "/":
        candidate = os.path.join(d, "lib", "python%d.%d" % (major, minor))
        if os.path.isfile(os.path.join(candidate, "os.py")):
            return candidate
        d = os.path.dirname(d)
    fail("the standard library of %s was not found" % libpython)


def stdlib_zip(stdlib, out_zip):
    """Every pure module of `stdlib` compiled (optimisation level 2, as the
    engine runs them) into a zip of .pyc files."""
    import importlib._bootstrap_external as ext
    import zipfile

    def skipped(rel):
        return any(fnmatch.fnmatch(part, pat) for part in rel.split(os.sep) for pat in SKIPPED_STDLIB)

    count = 0
    with zipfile.ZipFile(out_zip, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        for root, dirs, files in os.walk(stdlib):
            rel_root = os.path.relpath(root, stdlib)
            dirs[:] = sorted(d for d in dirs if not skipped(os.path.normpath(os.path.join(rel_root, d))))
            for name in sorted(files):
                rel = os.path.normpath(os.path.join(rel_root, name))
                if not name.endswith(".py") or skipped(rel):
                    continue
                with open(os.path.join(root, name), "rb") as f:
                    source = f.read()
                try:
                    code = compile(source, rel, "exec", dont_inherit=True, optimize=2)
                except SyntaxError:
                    continue  # a few files are templates, not modules
                data = ext._code_to_timestamp_pyc(code, 0, len(source))
                info = zipfile.ZipInfo(rel[:-3] + ".pyc", (1980, 1, 1, 0, 0, 0))
                info.compress_type = zipfile.ZIP_DEFLATED
                z.writestr(info, bytes(data))
                count += 1
    return count


# ---- Writing the bundle ----

def copy_file(src, dst, mode=None):
    shutil.copyfile(src, dst)
    os.chmod(dst, mode if mode is not None else (0o755 if os.access(src, os.X_OK) else 0o644))


def set_runpath(patchelf, path, runpath):
    r = subprocess.run([patchelf, "--set-rpath", runpath, path], capture_output=True, text=True)
    if r.returncode != 0:
        fail("patchelf %s: %s" % (path, r.stderr.strip()))


LAUNCHER = r"""#!/bin/sh
# Starts @NAME@ from wherever this folder lies. With --install-desktop it
# adds @NAME@ to the desktop's menu (~/.local/share/applications), with
# --uninstall-desktop it takes it off again.
here=$(dirname "$(readlink -f "$0")")
apps="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
case "$1" in
--install-desktop)
    mkdir -p "$apps"
    sed -e "s|^Exec=.*|Exec=\"$here/@NAME@.sh\"|" -e "s|^Icon=.*|Icon=$here/@NAME@.png|" \
        "$here/@NAME@.desktop" > "$apps/@ID@.desktop"
    echo "added $apps/@ID@.desktop"
    exit 0 ;;
--uninstall-desktop)
    rm -f "$apps/@ID@.desktop"
    exit 0 ;;
esac
# The folder argument names the game's storages, whatever BRACKENFOLD_DATA says.
exec "$here/@NAME@" "$here" "$@"
"""

DESKTOP = """[Desktop Entry]
Type=Application
Name=@NAME@
Comment=@NAME@ @VERSION@
Exec=sh -c 'exec "$(dirname "$1")/@NAME@.sh"' sh %k
Icon=@NAME@
Terminal=false
Categories=Game;
"""


def fill(template, **values):
    for k, v in values.items():
        template = template.replace("@%s@" % k, v)
    return template


def tree_size(folder):
    total = 0
    for root, _, files in os.walk(folder):
        for f in files:
            total += os.lstat(os.path.join(root, f)).st_size
    return total


def main():
    parser = argparse.ArgumentParser(prog="brackenfold-bundle",
                                     description="Bundles a game folder into a folder and a .tar.gz that runs "
                                                 "on other Linux machines.")
    parser.add_argument("folder", help="the game folder (pelk.stg or pelk/, optional Game, Distr, bundle.txt)")
    parser.add_argument("--name", help="the game's name (default: bundle.txt, else the folder's name)")
    parser.add_argument("--version", help="the game's version (default: bundle.txt, else 1.0)")
    parser.add_argument("--out", default="dist", help="where the bundle goes (default: dist)")
    parser.add_argument("--engine", help="the engine executable (default: beside this tool, else build/)")
    parser.add_argument("--with-dialog", action="store_true",
                        help="add the configuration dialog's plug-in and its GTK libraries")
    parser.add_argument("--no-tar", action="store_true", help="write the folder only")
    args = parser.parse_args()

    folder = os.path.abspath(args.folder)
    if not os.path.isdir(folder):
        fail("%s is not a folder" % args.folder)
    if not (os.path.isfile(os.path.join(folder, "pelk.stg")) or os.path.isdir(os.path.join(folder, "pelk"))):
        fail("%s holds no game: neither pelk.stg nor pelk/" % args.folder)
    engine = os.path.realpath(args.engine or default_engine())
    if not os.access(engine, os.X_OK):
        fail("the engine %s cannot be run" % engine)

    # Compiling the standard library needs the engine's interpreter version.
    major, minor = python_version(engine)
    if sys.version_info[:2] != (major, minor):
        other = shutil.which("python%d.%d" % (major, minor))
        if not other:
            fail("the engine embeds Python %d.%d: run this tool with python%d.%d" % (major, minor, major, minor))
        os.execv(other, [other, os.path.realpath(__file__)] + sys.argv[1:])

    conf = read_bundle_txt(folder)
    name = args.name or conf.get("name") or os.path.basename(folder).capitalize()
    name = re.sub(r"[^A-Za-z0-9._+-]+", "-", name).strip("-.") or "Game"
    version = args.version or conf.get("version") or "1.0"
    if not re.fullmatch(r"[A-Za-z0-9._+~-]+", version):
        fail("version %r: use letters, digits and . _ + ~ -" % version)
    patchelf = shutil.which("patchelf")
    if not patchelf:
        fail("patchelf is needed (Debian: apt-get install patchelf)")
    stgtool = find_tool("stgtool", engine)

    base = "%s-%s-linux-x86_64" % (name, version)
    out_root = os.path.abspath(args.out)
    dest = os.path.join(out_root, base)
    if os.path.exists(dest):
        shutil.rmtree(dest)
    lib = os.path.join(dest, "lib")
    os.makedirs(lib)
    say("bundling %s %s from %s" % (name, version, folder))

    # The engine under the game's name, without its debugging information.
    exe = os.path.join(dest, name)
    copy_file(engine, exe, 0o755)
    if shutil.which("strip"):
        subprocess.run(["strip", "--strip-debug", exe], check=True)
    set_runpath(patchelf, exe, "$ORIGIN/lib")
    say("  engine     %s -> %s" % (engine, name))

    # Storages: packed ones as they are, loose folders packed (scripts compiled).
    for stg in ("Distr", "Game", "pelk"):
        packed, loose = os.path.join(folder, stg + ".stg"), os.path.join(folder, stg)
        target = os.path.join(dest, stg + ".stg")
        if os.path.isfile(packed):
            copy_file(packed, target, 0o644)
            say("  storage    %s.stg" % stg)
        elif os.path.isdir(loose):
            r = subprocess.run([stgtool, "pack", loose, target], capture_output=True, text=True)
            if r.returncode != 0:
                fail("packing %s/ failed:\n%s" % (stg, r.stderr + r.stdout))
            os.chmod(target, 0o644)
            say("  storage    %s/ packed into %s.stg" % (stg, stg))
    extras = sorted(glob.glob(os.path.join(folder, "*.swf")))
    for pattern in conf.get("files", "").split():
        matches = sorted(glob.glob(os.path.join(folder, pattern)))
        if not matches:
            fail("bundle.txt: no file matches %s" % pattern)
        extras += matches
    for f in extras:
        rel = os.path.relpath(f, folder)
        if rel.startswith(".."):
            fail("bundle.txt: %s lies outside the game folder" % rel)
        os.makedirs(os.path.dirname(os.path.join(dest, rel)), exist_ok=True)
        if os.path.isdir(f):
            shutil.copytree(f, os.path.join(dest, rel))
        else:
            copy_file(f, os.path.join(dest, rel))
        say("  file       %s" % rel)

    # The interpreter's standard library: pure modules compiled into a zip,
    # extension modules beside it.
    stdlib = engine_stdlib(engine, major, minor)
    zip_path = os.path.join(lib, "python%d%d.zip" % (major, minor))
    modules = stdlib_zip(stdlib, zip_path)
    dynload_src = os.path.join(stdlib, "lib-dynload")
    dynload = os.path.join(lib, "python%d.%d" % (major, minor), "lib-dynload")
    os.makedirs(dynload)
    extensions = []
    for so in sorted(glob.glob(os.path.join(dynload_src, "*.so"))):
        mod = os.path.basename(so).split(".")[0]
        if any(fnmatch.fnmatch(mod, p) for p in SKIPPED_EXTENSIONS):
            continue
        target = os.path.join(dynload, os.path.basename(so))
        copy_file(so, target, 0o644)
        extensions.append(target)
    say("  python     %d modules in lib/%s, %d extension modules in lib/python%d.%d/lib-dynload"
        % (modules, os.path.basename(zip_path), len(extensions), major, minor))

    roots = [engine] + extensions
    plugin = None
    if args.with_dialog:
        plugin_src = os.path.join(os.path.dirname(engine), "brackenfold-dialog-gtk.so")
        if not os.path.exists(plugin_src):
            plugin_src = os.path.join(os.path.dirname(engine), "..", "lib", "brackenfold",
                                      "brackenfold-dialog-gtk.so")
        if not os.path.exists(plugin_src):
            fail("--with-dialog: the dialog plug-in brackenfold-dialog-gtk.so is not beside the engine")
        plugin = os.path.join(dest, "brackenfold-dialog-gtk.so")
        copy_file(plugin_src, plugin, 0o644)
        roots.append(plugin_src)
        say("  dialog     brackenfold-dialog-gtk.so")

    taken, excluded = libraries_of(roots)
    for soname in sorted(taken):
        target = os.path.join(lib, soname)
        copy_file(os.path.realpath(taken[soname]), target, 0o644)
        set_runpath(patchelf, target, "$ORIGIN")
        say("  library    %-28s %s" % (soname, size_text(os.path.getsize(target))))
    for so in extensions:
        set_runpath(patchelf, so, "$ORIGIN/../..")
    if plugin:
        set_runpath(patchelf, plugin, "$ORIGIN/lib")
    say("  left to the system: %s" % " ".join(sorted(excluded)))

    # Icon, launcher, desktop entry.
    icon = None
    if conf.get("icon"):
        icon = os.path.join(folder, conf["icon"])
        if not os.path.isfile(icon):
            fail("bundle.txt: icon %s not found" % conf["icon"])
    else:
        for stg in ("Distr", "Game", "pelk"):
            loose = os.path.join(folder, stg, "Icon.png")
            if os.path.isfile(loose):
                icon = loose
                break
            packed = os.path.join(folder, stg + ".stg")
            if os.path.isfile(packed):
                with tempfile.TemporaryDirectory() as tmp:
                    r = subprocess.run([stgtool, "extract", packed, tmp], capture_output=True)
                    found = os.path.join(tmp, "Icon.png")
                    if r.returncode == 0 and os.path.isfile(found):
                        copy_file(found, os.path.join(dest, name + ".png"), 0o644)
                        icon = "extracted"
                        break
    if icon != "extracted":
        copy_file(icon or default_icon(engine), os.path.join(dest, name + ".png"), 0o644)
    say("  icon       %s" % ("from the game's storage" if icon == "extracted" else (icon or "default")))
    app_id = re.sub(r"[^A-Za-z0-9]+", "-", name).lower()
    with open(os.path.join(dest, name + ".sh"), "w") as f:
        f.write(fill(LAUNCHER, NAME=name, ID=app_id))
    os.chmod(os.path.join(dest, name + ".sh"), 0o755)
    with open(os.path.join(dest, name + ".desktop"), "w") as f:
        f.write(fill(DESKTOP, NAME=name, VERSION=version))
    os.chmod(os.path.join(dest, name + ".desktop"), 0o755)

    unpacked = tree_size(dest)
    say("bundle: %s (%s)" % (dest, size_text(unpacked)))
    if not args.no_tar:
        tar_path = dest + ".tar.gz"
        with tarfile.open(tar_path, "w:gz", compresslevel=9) as t:
            t.add(dest, arcname=base)
        say("archive: %s (%s)" % (tar_path, size_text(os.path.getsize(tar_path))))


if __name__ == "__main__":
    main()
