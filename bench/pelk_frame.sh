#!/usr/bin/env bash
# The frame time of Pelk's busiest level: every thing falling, rolling and
# landing, mites crawling, dust particles, and the world turning again and
# again (bench/pelk/Distr/Levels/Level99). Runs the built game headless in
# virtual time with the software renderer and with OpenGL (Mesa's offscreen
# driver without a GPU), PELK_BENCH=1 printing the median and 99th
# percentile of the frame time, the CPU time a frame and the Python part.
#   bench/pelk_frame.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
cp "$build/pelk.stg" "$data/"
# Distr/ stands in for Distr.stg: its level joins the game's own.
cp -r "$root/bench/pelk/Distr" "$data/Distr"
run() {
    env BRACKENFOLD_DATA="$data" XDG_CONFIG_HOME="$data/cfg" XDG_DATA_HOME="$data/data" \
        BRACKENFOLD_AUDIO=off BRACKENFOLD_FRAME_MS=16 BRACKENFOLD_FRAMES=1500 BRACKENFOLD_RELOAD=0 \
        PELK_VERIFY=99 PELK_BENCH=1 "$@" "$build/brackenfold" 2>&1 | grep -E 'PELK (BENCH|LEVEL)|renderer' || true
}
echo "== software renderer, headless"
run BRACKENFOLD_VIDEO=headless BRACKENFOLD_RENDER=soft
echo "== OpenGL (offscreen context), headless"
run BRACKENFOLD_VIDEO=headless BRACKENFOLD_RENDER=gl
