#!/usr/bin/env bash
# Text throughput of the engine next to LOVE's love.graphics.print, the
# same scene (bench/text: strings of 20 characters from DejaVu Sans at 16
# pixels) run side by side on this machine: each variant ROUNDS times
# (default 3), the median frames per second printed.
#   bench/text_compare.sh BUILD_DIR [N...]      (default N: 2000)
# Variants: script_soft, script_gl (the engine headless, software renderer
# or OpenGL through an offscreen context), love. Needs `love` for the peer
# (measurement only; a missing peer shows as -).
set -uo pipefail
build=$(cd "${1:?build folder}" && pwd)
shift
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(2000)
here=$(cd "$(dirname "$0")" && pwd)
rounds=${ROUNDS:-3}
variants=(${VARIANTS:-script_soft script_gl love})
export SDL_AUDIODRIVER=dummy BRACKENFOLD_VSYNC=0

fps_of() {  # variant N
    case $1 in
    script_soft | script_gl)
        BF_TEXT_N=$2 BRACKENFOLD_DATA="$build/bench/text" BRACKENFOLD_VIDEO=headless BRACKENFOLD_AUDIO=null \
            BRACKENFOLD_RENDER=${1#script_} SDL_VIDEODRIVER=offscreen "$build/brackenfold" 2>/dev/null ;;
    love) command -v love >/dev/null && SDL_VIDEODRIVER=offscreen love "$here/text/love_text" "$2" 2>/dev/null ;;
    esac | sed -n 's/.*fps=\([0-9.]*\).*/\1/p'
}
. "$here/compare_table.sh"
compare_table "${sizes[@]}"
