#!/usr/bin/env bash
# The whole test suite and a 10-minute Endless bot run under AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-sanitize/ (docs/sanitizers.md). Green means no memory
# error, no undefined behaviour and no leak of our own.
#   NG_JOBS=8 NG_LOAD=14 tools/sanitize.sh        # how many compile jobs, and the load to stay under
#   NG_SOAK_SECONDS=600 tools/sanitize.sh         # game seconds of the Endless run
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=build-sanitize
jobs=${NG_JOBS:-$(nproc 2>/dev/null || echo 2)}
soak=${NG_SOAK_SECONDS:-600}
build_args=()
if [ -n "${NG_LOAD:-}" ]; then build_args=(-- -l "$NG_LOAD"); fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNG_SANITIZE=ON -DNG_BUILD_BENCH=OFF
cmake --build "$build" -j "$jobs" "${build_args[@]}"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$root/tools/sanitize/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$root/tools/sanitize/ubsan.supp:print_stacktrace=1:halt_on_error=1"

display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  display=(xvfb-run -a -s "-screen 0 1280x720x24")
fi

mkdir -p "$build/test-artifacts"
status=0
"${display[@]}" ctest --test-dir "$build" --output-on-failure -j "$jobs" || status=1

log="$build/endless-soak.log"
data=$(mktemp -d)
if "$build/nightgrill" --headless --autoplay --mode endless --seed 7 --max-seconds "$soak" \
     --data-dir "$data" >"$log" 2>&1; then
  echo "Endless bot run: $soak game seconds, clean"
else
  echo "Endless bot run failed; the end of $log:"
  tail -n 40 "$log"
  status=1
fi
rm -rf "$data"
exit $status
