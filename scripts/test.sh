#!/usr/bin/env bash
# Builds everything and runs the whole test suite:
#   1. the normal build (warnings are errors) and its tests,
#   2. the same under AddressSanitizer + UndefinedBehaviorSanitizer,
#   3. every fuzzer for a short bounded time, starting from its seeds and the
#      findings kept as regression inputs (fuzz/seeds/<name>/).
# BRACKENFOLD_TEST_SANITIZE=0 skips step 2, BRACKENFOLD_FUZZ_SECONDS sets the
# fuzzing time of each fuzzer (default 15, 0 skips them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j "$jobs")

if [ "${BRACKENFOLD_TEST_SANITIZE:-1}" != 0 ]; then
  "$root/scripts/build.sh" "$root/build-asan" -DBRACKENFOLD_SANITIZE=ON \
      -DBRACKENFOLD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:fast_unwind_on_malloc=0
  export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  (cd "$root/build-asan" && ctest --output-on-failure -j "$jobs")
fi

fuzz_seconds=${BRACKENFOLD_FUZZ_SECONDS:-15}
if [ "$fuzz_seconds" != 0 ]; then
  CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$root/build-fuzz" -G Ninja >/dev/null
  cmake --build "$root/build-fuzz" -j "$jobs"
  for f in "$root"/build-fuzz/fuzz_*; do
    [ -x "$f" ] || continue
    name=$(basename "$f")
    corpus="$root/build-fuzz/corpus/${name#fuzz_}"
    mkdir -p "$corpus"
    echo "$name:"
    # One input may take this long before it counts as a hang: movies whose
    # sprites multiply or whose bitmaps are transformed without end used to
    # hang the Flash player for minutes; under the sanitizers a legitimate
    # input takes well under a second.
    timeout=()
    case "$name" in fuzz_swf) timeout=(-timeout=10) ;; esac
    "$f" -max_total_time="$fuzz_seconds" "${timeout[@]}" -print_final_stats=1 "$corpus" \
      "$root/fuzz/seeds/${name#fuzz_}" 2>&1 | tail -n 3
  done
fi
echo "All tests passed."
