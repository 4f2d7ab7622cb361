#!/usr/bin/env bash
# Installs missing dependencies, then configures and builds one build tree.
#   scripts/build.sh [BUILD_DIR] [extra cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift || true
"$root/scripts/setup-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DBRACKENFOLD_WERROR=ON "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
