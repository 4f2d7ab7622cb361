#!/usr/bin/env bash
# The repository's game/ folder as a game developer uses it, without a build
# step: `brackenfold game/` runs Pelk from its loose folders (game/pelk/ and
# the made content in game/Game/), and `brackenfold-bundle game/` bundles it.
# Both draw, frame for frame, what the build tree's packed pelk.stg draws.
#
# usage: game_folder_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
src=$(realpath "$2")
work=$build/tests/game_folder
rm -rf "$work"
mkdir -p "$work"
frames=${BF_GAME_FOLDER_FRAMES:-30}
run_env=(PATH=/usr/bin:/bin BRACKENFOLD_VIDEO=headless BRACKENFOLD_RENDER=soft BRACKENFOLD_AUDIO=null
         BRACKENFOLD_FRAME_MS=20 BRACKENFOLD_FRAMES=$frames BRACKENFOLD_RELOAD=0)

# run NAME COMMAND...: runs the game with a home of its own and captures its
# last frame in $work/NAME/.
run() {
  local name=$1
  shift
  mkdir -p "$work/$name-home"
  if ! env -i "${run_env[@]}" HOME="$work/$name-home" BRACKENFOLD_CAPTURE="$work/$name" "$@" \
      >"$work/$name.log" 2>&1; then
    cat "$work/$name.log"
    echo "FAIL: $name: $* exited with an error"
    exit 1
  fi
}

run packed "$build/brackenfold"
# From elsewhere, with a relative folder argument, as a developer types it.
(cd "$src" && run folder "$build/brackenfold" game/)
python3 "$src/tests/shipping/png_compare.py" "$work/packed" "$work/folder"

python3 "$src/tools/bundle/bundle.py" --engine "$build/brackenfold" --out "$work/dist" --no-tar \
  "$src/game" | tee "$work/bundle.log"
# game/bundle.txt names the bundle.
dest=$work/dist/Pelk-0.1.0-linux-x86_64
for f in Pelk Pelk.sh Game.stg pelk.stg; do
  [ -e "$dest/$f" ] || { echo "FAIL: the bundle of game/ lacks $f"; exit 1; }
done
run bundle "$dest/Pelk.sh"
python3 "$src/tests/shipping/png_compare.py" "$work/packed" "$work/bundle"
echo "game/ runs and bundles: OK"
