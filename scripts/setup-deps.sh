#!/usr/bin/env bash
# Installs the Debian packages the engine, its tools and its tests need.
# Quick and silent when everything is already present.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build ccache clang libclang-rt-14-dev
  python3.11 libpython3.11-dev libsdl2-dev libpng-dev libjpeg62-turbo-dev
  libogg-dev libvorbis-dev libflac-dev libsamplerate0-dev libdumb1-dev libsqlite3-dev sqlite3 zlib1g-dev libcairo2-dev
  libfreetype-dev libgtk-3-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth xdotool libgl1-mesa-dri libegl-mesa0 mypy
  dpkg-dev file patchelf debootstrap
)
# dpkg-dev and file: the Debian package's dependencies (cpack runs
# dpkg-shlibdeps); patchelf: brackenfold-bundle; debootstrap: the test that
# runs a bundle and the package on a clean Debian root; mypy: the type check
# of the game, the examples and the test helpers against the stubs.

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup-deps: installing ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
