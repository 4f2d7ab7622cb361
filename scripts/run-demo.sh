#!/usr/bin/env bash
# Builds the engine and the game's storages, then runs Pelk, the game in game/.
# Arguments are passed to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" "$root/build"
exec "$root/build/brackenfold" "$@"
