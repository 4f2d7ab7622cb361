#!/usr/bin/env bash
# Shape throughput of the engine next to LOVE's love.graphics.circle/line/
# polygon and pygame's pygame.draw, the same scene (bench/shapes) run side
# by side on this machine: each variant ROUNDS times (default 3), the
# median frames per second printed.
#   bench/shapes_compare.sh BUILD_DIR [N...]      (default N: 10000)
# Variants: script_soft, script_gl (the engine headless, software renderer
# or OpenGL through an offscreen context), love, pygame (SDL's dummy video
# driver: its CPU-only figure). Needs `love` and `python3-pygame` for the
# peers (measurement only; a missing peer shows as -).
set -uo pipefail
build=$(cd "${1:?build folder}" && pwd)
shift
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(10000)
here=$(cd "$(dirname "$0")" && pwd)
rounds=${ROUNDS:-3}
variants=(${VARIANTS:-script_soft script_gl love pygame})
export SDL_AUDIODRIVER=dummy BRACKENFOLD_VSYNC=0

fps_of() {  # variant N
    case $1 in
    script_soft | script_gl)
        BF_SHAPES_N=$2 BRACKENFOLD_DATA="$build/bench/shapes" BRACKENFOLD_VIDEO=headless BRACKENFOLD_AUDIO=null \
            BRACKENFOLD_RENDER=${1#script_} SDL_VIDEODRIVER=offscreen "$build/brackenfold" 2>/dev/null ;;
    love) command -v love >/dev/null && SDL_VIDEODRIVER=offscreen love "$here/shapes/love_shapes" "$2" 2>/dev/null ;;
    pygame) SDL_VIDEODRIVER=dummy /usr/bin/python3 "$here/shapes/pygame_shapes.py" "$2" 2>/dev/null ;;
    esac | sed -n 's/.*fps=\([0-9.]*\).*/\1/p'
}
. "$here/compare_table.sh"
compare_table "${sizes[@]}"
