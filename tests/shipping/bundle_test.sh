#!/usr/bin/env bash
# brackenfold-bundle on a loose game folder (the run_folder script test's
# stage, scripts as source): the bundle packs the storage, carries the
# interpreter's standard library and runs with nothing from the build tree
# or the machine's Python: the game checks where its modules come from.
#
# usage: bundle_test.sh BUILD_DIR SOURCE_DIR GAME_FOLDER
set -euo pipefail
build=$(realpath "$1")
src=$(realpath "$2")
game=$(realpath "$3")
work=$build/tests/bundle
rm -rf "$work"
mkdir -p "$work/home"

python3 "$src/tools/bundle/bundle.py" --engine "$build/brackenfold" --out "$work/dist" \
  --name "Run Folder" --version 2.0 "$game" | tee "$work/bundle.log"
dest=$work/dist/Run-Folder-2.0-linux-x86_64
for f in Run-Folder Run-Folder.sh Run-Folder.desktop Run-Folder.png pelk.stg lib/python311.zip; do
  [ -e "$dest/$f" ] || { echo "FAIL: the bundle lacks $f"; exit 1; }
done
[ -f "$dest.tar.gz" ] || { echo "FAIL: no archive"; exit 1; }
[ ! -e "$dest/brackenfold-dialog-gtk.so" ] || { echo "FAIL: the dialog came without --with-dialog"; exit 1; }
if ls "$dest"/lib | grep -E '^(libc\.so|libstdc\+\+|libX11|libasound|libgtk)'; then
  echo "FAIL: a base-system or dialog library was bundled"; exit 1
fi
runpath=$(readelf -d "$dest/Run-Folder" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
[ "$runpath" = '$ORIGIN/lib' ] || { echo "FAIL: run path '$runpath'"; exit 1; }
# Every library the bundled engine loads resolves inside the bundle or to
# the base system.
if ldd "$dest/Run-Folder" | grep -E 'not found|/usr/lib/x86_64-linux-gnu/lib(SDL2|python|png|jpeg|sqlite|vorbis|ogg|dumb|cairo)'; then
  echo "FAIL: the bundled engine loads a library from the machine"; exit 1
fi

# The launcher runs it from anywhere, with a clean environment.
cd /
env -i PATH=/usr/bin:/bin HOME="$work/home" BRACKENFOLD_VIDEO=headless BRACKENFOLD_AUDIO=capture \
  BRACKENFOLD_TEST=1 BRACKENFOLD_DATA=/nonexistent/no-game-here-either \
  "BF_EXPECT_ARGS=one" BF_EXPECT_EXE=Run-Folder BF_EXPECT_BUNDLE=1 \
  "$dest/Run-Folder.sh" one
