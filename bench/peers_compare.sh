#!/usr/bin/env bash
# Sprite throughput of the engine's two renderers next to the peers' (LÖVE
# and pygame), run side by side on this machine: for each N, every variant
# runs in turn, ROUNDS times, and the median frames per second is printed.
#   bench/peers_compare.sh BUILD_DIR [N...]      (default N: 2000 20000)
# Needs `love` and `python3-pygame` (measurement only, not dependencies);
# the peers' scripts are in PEERS (default /work/shared/peers).
set -uo pipefail
build=${1:?build folder}
shift
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(2000 20000)
peers=${PEERS:-/work/shared/peers}
rounds=${ROUNDS:-3}
export SDL_AUDIODRIVER=dummy

fps_engine() {  # backend N
    SDL_VIDEODRIVER=offscreen "$build/bench/bench_gfx" --benchmark_filter="Sprites$1/$2/" \
        --benchmark_min_time=3 2>/dev/null | sed -n 's/.*fps=\([0-9.]*\).*/\1/p'
}
fps_love() {  # mode N
    SDL_VIDEODRIVER=offscreen love "$peers/love_sprites" "$1" "$2" 2>/dev/null | sed -n 's/.*fps=\([0-9.]*\).*/\1/p'
}
fps_pygame() {  # N
    SDL_VIDEODRIVER=dummy /usr/bin/python3 "$peers/pygame_sprites.py" blit "$1" 2>/dev/null |
        sed -n 's/.*fps=\([0-9.]*\).*/\1/p'
}
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR ? a[int((NR+1)/2)] : "-")}'; }

for n in "${sizes[@]}"; do
    declare -A runs=()
    for ((r = 0; r < rounds; ++r)); do
        runs[soft]+=" $(fps_engine Soft "$n")"
        runs[gl]+=" $(fps_engine Gl "$n")"
        runs[pygame]+=" $(fps_pygame "$n")"
        runs[love_drawgrouped]+=" $(fps_love drawgrouped "$n")"
        runs[love_batch]+=" $(fps_love batch "$n")"
    done
    for k in soft pygame gl love_drawgrouped love_batch; do
        # shellcheck disable=SC2086
        printf 'N=%-6s %-17s median %8s fps   runs:%s\n' "$n" "$k" "$(median ${runs[$k]})" "${runs[$k]}"
    done
    unset runs
done
