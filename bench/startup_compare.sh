#!/usr/bin/env bash
# Start-up to the first frame and exit, as whole processes, side by side:
#   engine_min   a minimal packed game (one window, one rectangle, one frame)
#   engine_demo  the build tree's game (its pelk.stg), one frame
#   engine_folder  the same game run from the repository's game/ folder
#                (loose folders packed in memory; not in the default list:
#                VARIANTS="engine_demo engine_folder love" to add it)
#   bundle_min   the minimal game bundled by brackenfold-bundle (its own
#                libraries and standard library)
#   love         LÖVE opening a window and drawing one image (peers' love_startup)
#   pygame       pygame doing the same (peers' pygame_startup.py)
# Each runs ROUNDS times (default 7), the variants taking turns; the table
# gives the median wall time and the median peak resident memory, and each
# time and memory as a ratio to LÖVE's.
#   bench/startup_compare.sh BUILD_DIR
# Engine runs: SDL's offscreen video driver with the software renderer and
# null audio (as the peers: offscreen/dummy video, dummy audio). LÖVE and
# python3-pygame are installed with apt-get when missing (measurement only);
# the peers' scripts are in PEERS (default /work/shared/peers).
set -uo pipefail
build=$(cd "${1:?build folder}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
peers=${PEERS:-/work/shared/peers}
rounds=${ROUNDS:-7}
variants=(${VARIANTS:-engine_min engine_demo bundle_min love pygame})
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy BRACKENFOLD_VSYNC=0

missing=()
for p in love python3-pygame time; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "startup_compare: installing ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2 ||
    echo "startup_compare: could not install ${missing[*]}; those show as -" >&2
fi

# The minimal game, packed by the build's own tools.
mkdir -p "$work/min/stage" "$work/home"
cat >"$work/min/stage/Main.py" <<'EOF'
import App
import DDraw

App.GfxInit(0)


def render():
    DDraw.RectFill(100, 100, 300, 200, 0xFF3060C0)


App.CycleRun(lambda step: None, render)
EOF
printf 'key\tEng\nStrMainWndTitle\tStart-up\n' >"$work/min/strings.txt"
"$build/strtool" build "$work/min/strings.txt" "$work/min/stage/strings.bin" >/dev/null
"$build/stgtool" pack "$work/min/stage" "$work/min/pelk.stg" >/dev/null
python3 "$here/../tools/bundle/bundle.py" --engine "$build/brackenfold" --out "$work/dist" --name Min \
  --version 1 --no-tar "$work/min" >"$work/bundle.log" 2>&1 || { cat "$work/bundle.log"; exit 1; }

# One run: prints "seconds kib cpu" (GNU time's wall clock, peak RSS, and
# user + system CPU seconds, steadier than the wall clock on a shared
# machine); a run
# that fails says so on stderr and prints nothing.
measure() {
  if ! /usr/bin/time -o "$work/time" -f '%e %M %U %S' "$@" >"$work/out" 2>&1; then
    echo "startup_compare: $* failed:" >&2
    tail -3 "$work/out" >&2
    return
  fi
  tail -1 "$work/time" | awk '{printf "%s %s %.3f\n", $1, $2, $3 + $4}'
}
engine_env=(env HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
            BRACKENFOLD_VIDEO=sdl SDL_VIDEODRIVER=offscreen BRACKENFOLD_RENDER=soft BRACKENFOLD_AUDIO=null
            BRACKENFOLD_FRAMES=1)
run_variant() {
  case $1 in
  engine_min) measure "${engine_env[@]}" "$build/brackenfold" "$work/min" ;;
  engine_demo) measure "${engine_env[@]}" "$build/brackenfold" "$build" ;;
  engine_folder) measure "${engine_env[@]}" BRACKENFOLD_RELOAD=0 "$build/brackenfold" "$here/../game" ;;
  bundle_min) measure "${engine_env[@]}" "$work/dist/Min-1-linux-x86_64/Min" ;;
  love) command -v love >/dev/null && SDL_VIDEODRIVER=offscreen measure love "$peers/love_startup" ;;
  pygame) /usr/bin/python3 -c 'import pygame' >/dev/null 2>&1 &&
    SDL_VIDEODRIVER=dummy measure /usr/bin/python3 "$peers/pygame_startup.py" ;;
  esac
}

declare -A times mems cpus
for ((r = 0; r < rounds; r++)); do
  for v in "${variants[@]}"; do
    res=$(run_variant "$v")
    [ -n "$res" ] || continue
    read -r t m c <<<"$res"
    times[$v]+="$t "
    mems[$v]+="$m "
    cpus[$v]+="$c "
  done
done

median() { printf '%s\n' "$@" | grep -E '^[0-9.]+$' | sort -g | awk '{a[NR]=$1} END {if (NR) print (NR % 2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
love_t=$(median ${times[love]:-})
love_m=$(median ${mems[love]:-})
printf '%-12s %10s %8s %12s %8s %9s\n' variant "time (s)" "× LÖVE" "peak (MiB)" "× LÖVE" "cpu (s)"
for v in "${variants[@]}"; do
  t=$(median ${times[$v]:-})
  m=$(median ${mems[$v]:-})
  if [ -z "$t" ]; then
    printf '%-12s %10s %8s %12s %8s %9s\n' "$v" - - - - -
    continue
  fi
  rt=-; rm_=-
  [ -n "$love_t" ] && rt=$(awk -v a="$t" -v b="$love_t" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}')
  [ -n "$love_m" ] && rm_=$(awk -v a="$m" -v b="$love_m" 'BEGIN {printf "%.2f", a / b}')
  printf '%-12s %10.3f %8s %12.1f %8s %9.3f\n' "$v" "$t" "$rt" "$(awk -v m="$m" 'BEGIN {print m / 1024}')" "$rm_" \
    "$(median ${cpus[$v]:-})"
done
echo "(medians of $rounds runs; engine: offscreen SDL video, software renderer, null audio)"
