#!/usr/bin/env bash
# Sprite throughput of the engine next to the peers' (LÖVE and pygame), run
# side by side on this machine: for each N, every variant runs in turn,
# ROUNDS times, and the median frames per second of each is printed.
#   bench/peers_compare.sh BUILD_DIR [N...]      (default N: 2000 20000)
# Engine variants: the C++ scene of bench_gfx (soft, gl) and the same scene
# written as a game script (bench/sprites, run by the engine headless with
# BRACKENFOLD_RENDER=soft or gl: script_soft, script_gl), and that scene with
# the sprites as free objects moved by ListCycle and drawn by ListRenderPlain
# (BF_SPRITES_LIST=1: list_soft, list_gl), and as particles of a Parts2D
# cycled and drawn by one call each (parts_soft, parts_gl) next to the same
# particles moved and drawn in a Python loop (partsloop_soft, partsloop_gl);
# spinparts_* and spinloop_* turn every particle as well. Peers: pygame's
# Python blit loop, LÖVE's Lua draw loop with interleaved textures
# (love_draw) and sorted by texture (love_drawgrouped), and LÖVE's
# SpriteBatch (love_batch).
# Needs `love` and `python3-pygame` (measurement only, not dependencies of
# the engine: installed here with apt-get when missing);
# the peers' scripts are in PEERS (default /work/shared/peers). VARIANTS
# picks some of the variants (default: all). After the table, the sorted world
# frame of bench_world_render (see the end).
set -uo pipefail
build=$(cd "${1:?build folder}" && pwd)
shift
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(2000 20000)
peers=${PEERS:-/work/shared/peers}
rounds=${ROUNDS:-3}
variants=(${VARIANTS:-soft script_soft list_soft parts_soft partsloop_soft pygame gl script_gl list_gl parts_gl partsloop_gl love_draw love_drawgrouped love_batch})
export SDL_AUDIODRIVER=dummy BRACKENFOLD_VSYNC=0

missing=()
for p in love python3-pygame; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "peers_compare: installing ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2 ||
    echo "peers_compare: could not install ${missing[*]}; those peers show as -" >&2
fi

fps_engine() {  # backend N
    SDL_VIDEODRIVER=offscreen "$build/bench/bench_gfx" --benchmark_filter="Sprites$1/$2/" \
        --benchmark_min_time=3 2>/dev/null | sed -n 's/.*fps=\([0-9.]*\).*/\1/p'
}
fps_script() {  # render N [list] [parts kind] [parts loop]
    BF_SPRITES_N=$2 BF_SPRITES_LIST=${3:-} BF_SPRITES_PARTS=${4:-} BF_SPRITES_PARTS_LOOP=${5:-} BRACKENFOLD_DATA="$build/bench/sprites" BRACKENFOLD_VIDEO=headless \
        BRACKENFOLD_AUDIO=null BRACKENFOLD_RENDER=$1 "$build/brackenfold" 2>/dev/null |
        sed -n 's/.*fps=\([0-9.]*\).*/\1/p'
}
fps_love() {  # mode N
    SDL_VIDEODRIVER=offscreen love "$peers/love_sprites" "$1" "$2" 2>/dev/null | sed -n 's/.*fps=\([0-9.]*\|SKIP\).*/\1/p'
}
fps_pygame() {  # N
    SDL_VIDEODRIVER=dummy /usr/bin/python3 "$peers/pygame_sprites.py" blit "$1" 2>/dev/null |
        sed -n 's/.*fps=\([0-9.]*\|SKIP\).*/\1/p'
}
fps_of() {  # variant N
    case $1 in
    soft) fps_engine Soft "$2" ;;
    gl) fps_engine Gl "$2" ;;
    script_soft) fps_script soft "$2" ;;
    script_gl) fps_script gl "$2" ;;
    list_soft) fps_script soft "$2" 1 ;;
    list_gl) fps_script gl "$2" 1 ;;
    parts_soft | parts_gl) fps_script "${1#parts_}" "$2" "" move ;;
    partsloop_soft | partsloop_gl) fps_script "${1#partsloop_}" "$2" "" move 1 ;;
    spinparts_soft | spinparts_gl) fps_script "${1#spinparts_}" "$2" "" spin ;;
    spinloop_soft | spinloop_gl) fps_script "${1#spinloop_}" "$2" "" spin 1 ;;
    pygame) fps_pygame "$2" ;;
    love_*) fps_love "${1#love_}" "$2" ;;
    esac
}
# The median of the numeric runs; "<1" when a peer only said SKIP (its
# scripts stop after 5 frames when they run below 1 fps).
median() {
    local nums
    nums=$(printf '%s\n' "$@" | grep -E '^[0-9.]+$' | sort -g)
    if [ -n "$nums" ]; then
        awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}' <<<"$nums"
    elif printf '%s\n' "$@" | grep -q SKIP; then
        echo "<1"
    else
        echo "-"
    fi
}

declare -A med=()
for n in "${sizes[@]}"; do
    declare -A runs=()
    for ((r = 0; r < rounds; ++r)); do
        for k in "${variants[@]}"; do runs[$k]+=" $(fps_of "$k" "$n")"; done
    done
    for k in "${variants[@]}"; do
        # shellcheck disable=SC2086
        med[$k,$n]=$(median ${runs[$k]})
        printf 'N=%-6s %-17s median %8s fps   runs:%s\n' "$n" "$k" "${med[$k,$n]}" "${runs[$k]}"
    done
    unset runs
done
# The medians side by side: one row per variant, one column per N.
printf '\n%-17s' "median fps"
for n in "${sizes[@]}"; do printf ' %10s' "N=$n"; done
printf '\n'
for k in "${variants[@]}"; do
    printf '%-17s' "$k"
    for n in "${sizes[@]}"; do printf ' %10s' "${med[$k,$n]}"; done
    printf '\n'
done
# The sorted world frame (bench_world_render: ListRenderSort + ListRender of
# a 64 x 64 world with 2 000 objects and 500 particles), engine only, in
# milliseconds per whole frame (wall and CPU; with GL the CPU of every
# thread, the driver's rasterizer threads included); WORLD=0 skips it.
if [ "${WORLD:-1}" != 0 ] && [ -x "$build/bench/bench_world_render" ]; then
    printf '\n%-17s %10s %10s\n' "world frame" "wall ms" "cpu ms"
    SDL_VIDEODRIVER=offscreen "$build/bench/bench_world_render" --benchmark_filter='WorldFrame' \
        --benchmark_min_time=2 2>/dev/null |
        awk '/^BM_WorldFrame/ {sub(/^BM_WorldFrame/, "", $1); sub(/\/process_time/, "", $1); sub(/\/real_time/, "", $1);
             printf "%-17s %10s %10s\n", "world_" tolower($1), $2, $4}'
fi
