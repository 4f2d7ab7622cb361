#!/usr/bin/env bash
# Proof that a game leaves this machine: on a minimal Debian 12 root that
# has never seen Python, SDL or the engine's libraries,
#  1. the bundle of the repository's game folder (`brackenfold-bundle
#     game/`) runs headless in chroot and its captured frame equals, pixel
#     for pixel, the same frame drawn by the build tree's engine from its
#     own pelk.stg;
#  2. the Debian package installs with `apt-get install ./brackenfold_*.deb`,
#     `brackenfold --version` answers and the installed demo runs headless.
#
# usage: clean_root_test.sh BUILD_DIR SOURCE_DIR
#
# The root is made once with debootstrap from Debian's packages and kept in
# $BRACKENFOLD_ROOT_CACHE (default ~/.cache/brackenfold/); every run works on
# copies. Without root rights, debootstrap or package access the test says
# why and exits 77 (skipped).
set -euo pipefail

build=$(realpath "$1")
src=$(realpath "$2")
frames=${BF_CLEAN_ROOT_FRAMES:-30}
mirror=${BF_DEBIAN_MIRROR:-http://deb.debian.org/debian}
cache=${BRACKENFOLD_ROOT_CACHE:-$HOME/.cache/brackenfold}
work=$build/clean_root
base=$cache/bookworm-minbase

skip() { echo "SKIPPED: $*"; exit 77; }
say() { echo "clean-root: $*"; }
t0=$(date +%s)

[ "$(id -u)" -eq 0 ] || skip "chroot and debootstrap need root rights"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (scripts/setup-deps.sh installs it)"
command -v patchelf >/dev/null || skip "patchelf is not installed (scripts/setup-deps.sh installs it)"

mounts=()
cleanup() {
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[$i]}" 2>/dev/null || true; done
}
trap cleanup EXIT

# Mounts what a program in the root needs: /proc (the engine finds itself
# through /proc/self/exe) and the apt download cache shared between runs.
root_enter() {
  local root=$1
  mount -t proc proc "$root/proc"
  mounts+=("$root/proc")
  mkdir -p "$cache/apt-archives/partial"
  mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives"
  mounts+=("$root/var/cache/apt/archives")
  cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
}
root_leave() {
  local root=$1
  umount -l "$root/var/cache/apt/archives" "$root/proc"
  mounts=()
}

# The cached minimal root, with apt's package lists.
mkdir -p "$cache"
exec 9>"$cache/root.lock"
flock 9
if [ ! -e "$base/.complete" ]; then
  say "making a minimal Debian 12 root in $base (once)"
  rm -rf "$base.tmp"
  if ! debootstrap --variant=minbase bookworm "$base.tmp" "$mirror" >"$cache/debootstrap.log" 2>&1; then
    tail -5 "$cache/debootstrap.log"
    rm -rf "$base.tmp"
    skip "debootstrap could not make the root (no package access?), see $cache/debootstrap.log"
  fi
  root_enter "$base.tmp"
  if ! chroot "$base.tmp" apt-get update -qq; then
    root_leave "$base.tmp"
    rm -rf "$base.tmp"
    skip "apt-get update failed in the root (no package access?)"
  fi
  chroot "$base.tmp" apt-get clean
  root_leave "$base.tmp"
  touch "$base.tmp/.complete"
  rm -rf "$base"
  mv "$base.tmp" "$base"
fi
flock -u 9
say "root ready after $(( $(date +%s) - t0 )) s"
for p in python3 python3.11; do
  if chroot "$base" sh -c "command -v $p" >/dev/null; then echo "FAIL: the clean root has $p"; exit 1; fi
done
if chroot "$base" sh -c 'ls /usr/lib/x86_64-linux-gnu/libSDL2* /usr/lib/x86_64-linux-gnu/libpython*' 2>/dev/null; then
  echo "FAIL: the clean root has SDL or libpython"; exit 1
fi

rm -rf "$work"
mkdir -p "$work"

# ---- 1. The bundle ----
say "bundling the game folder game/"
python3 "$src/tools/bundle/bundle.py" --engine "$build/brackenfold" --out "$work/dist" \
  --name CleanRootGame --version 1 "$src/game" | tee "$work/bundle.log"
tarball=$work/dist/CleanRootGame-1-linux-x86_64.tar.gz
[ -f "$tarball" ] || { echo "FAIL: no tarball"; exit 1; }

# The desktop's own libraries, which the bundle leaves to the system: the
# packages that hold them here are installed into the root (a desktop has
# them; a minimal root does not).
left=$(sed -n 's/^  left to the system: //p' "$work/bundle.log")
pkgs=()
for so in $left; do
  # awk reads the whole list (no early exit): ldconfig killed by a closed
  # pipe would fail the pipeline, and with it this script, at random.
  path=$(ldconfig -p | awk -v so="$so" '!found && $1 == so && /x86-64/ {print $NF; found = 1}')
  [ -n "$path" ] || continue
  pkg=$(dpkg -S "$(realpath "$path")" 2>/dev/null | head -1 | cut -d: -f1) || true
  [ -z "$pkg" ] && pkg=$(dpkg -S "$path" 2>/dev/null | head -1 | cut -d: -f1) || true
  [ -n "$pkg" ] && pkgs+=("$pkg")
done
mapfile -t pkgs < <(printf '%s\n' "${pkgs[@]}" | sort -u)
say "desktop libraries for the root: ${pkgs[*]}"
desk=$cache/bookworm-desktop
key=$(printf '%s ' "${pkgs[@]}")
flock 9
if [ "$(cat "$desk/.complete" 2>/dev/null)" != "$key" ]; then
  rm -rf "$desk" "$desk.tmp"
  cp -a "$base" "$desk.tmp"
  root_enter "$desk.tmp"
  if ! chroot "$desk.tmp" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${pkgs[@]}" >"$cache/desktop.log" 2>&1; then
    tail -5 "$cache/desktop.log"
    root_leave "$desk.tmp"
    skip "the desktop libraries could not be installed in the root (no package access?)"
  fi
  root_leave "$desk.tmp"
  printf '%s' "$key" >"$desk.tmp/.complete"
  mv "$desk.tmp" "$desk"
fi
flock -u 9

root1=$work/root-bundle
cp -a "$desk" "$root1"
mkdir -p "$root1/opt"
tar -xzf "$tarball" -C "$root1/opt"
mkdir -p "$root1/tmp/home"
root_enter "$root1"
run_env=(BRACKENFOLD_VIDEO=headless BRACKENFOLD_RENDER=soft BRACKENFOLD_AUDIO=null
         BRACKENFOLD_FRAME_MS=20 BRACKENFOLD_FRAMES=$frames)
say "running the bundle in the root"
set +e
chroot "$root1" env -i PATH=/usr/bin:/bin HOME=/tmp/home "${run_env[@]}" BRACKENFOLD_CAPTURE=/tmp/capture \
  /opt/CleanRootGame-1-linux-x86_64/CleanRootGame.sh >"$work/bundle-run.log" 2>&1
status=$?
set -e
cat "$work/bundle-run.log"
root_leave "$root1"
[ $status -eq 0 ] || { echo "FAIL: the bundle exited with $status in the clean root"; exit 1; }

say "running the build tree's engine"
mkdir -p "$work/ref-home"
set +e
env -i PATH=/usr/bin:/bin HOME="$work/ref-home" "${run_env[@]}" BRACKENFOLD_CAPTURE="$work/ref-capture" \
  "$build/brackenfold" >"$work/ref-run.log" 2>&1
status=$?
set -e
[ $status -eq 0 ] || { cat "$work/ref-run.log"; echo "FAIL: the build tree's engine exited with $status"; exit 1; }
python3 "$src/tests/shipping/png_compare.py" "$work/ref-capture" "$root1/tmp/capture"

# ---- 2. The Debian package ----
say "making the Debian package"
(cd "$build" && cpack -G DEB -B "$work/pkg" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$work"/pkg/brackenfold_*_amd64.deb)
dpkg-deb -f "$deb" Depends
root2=$work/root-deb
cp -a "$base" "$root2"
cp "$deb" "$root2/tmp/"
mkdir -p "$root2/tmp/home"
root_enter "$root2"
say "installing $(basename "$deb") in a clean root"
if ! chroot "$root2" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")" >"$work/apt.log" 2>&1; then
  tail -20 "$work/apt.log"
  root_leave "$root2"
  echo "FAIL: apt-get install of the package failed"; exit 1
fi
chroot "$root2" brackenfold --version
set +e
chroot "$root2" env -i PATH=/usr/bin:/bin HOME=/tmp/home "${run_env[@]}" BRACKENFOLD_CAPTURE=/tmp/capture \
  brackenfold >"$work/deb-run.log" 2>&1
status=$?
set -e
cat "$work/deb-run.log"
root_leave "$root2"
[ $status -eq 0 ] || { echo "FAIL: the installed engine exited with $status"; exit 1; }
ls "$root2"/tmp/capture/frame-*.png >/dev/null || { echo "FAIL: the installed demo drew no frame"; exit 1; }
python3 "$src/tests/shipping/png_compare.py" "$work/ref-capture" "$root2/tmp/capture"

rm -rf "$root1" "$root2"
say "passed in $(( $(date +%s) - t0 )) s"
echo "CLEAN ROOT: OK"
