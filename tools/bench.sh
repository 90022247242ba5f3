#!/usr/bin/env bash
# Runs every speed benchmark with its reference in the same run and prints one table of goals:
# each figure, what it is measured against, their ratio and the goal. Build first
# (tools/build.sh). Timings on a shared machine are noisy: subject and reference are measured
# side by side, repeated, and the medians compared.
#   tools/bench.sh [repetitions]     (default 5)
set -euo pipefail
source "$(dirname "$0")/bench_common.sh"
reps=${1:-5}
gbench() {  # name executable filter
  "${@:4}" "$2" --benchmark_filter="$3" --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true \
    --benchmark_enable_random_interleaving=true \
    --benchmark_out="$out/$1.json" --benchmark_out_format=json >/dev/null
}
gbench physics build/bench/physics/bench_physics 'Settling|Resting'
gbench ui build/bench/ui/bench_ui 'NestedImages'
# One rasterizer thread: the frame's whole cost lands on one core, so the ratio to the bare GL
# program does not depend on how many cores the other users of the machine leave free.
gbench render build/bench/render/bench_render 'Diner' env LP_NUM_THREADS=0 "${display[@]}"
"${display[@]}" python3 tools/bench_start.py build "$out" "$reps"
: >"$out/frame.txt"
for _ in $(seq "$reps"); do
  build/nightgrill --headless --autoplay --mode endless --seed 1 --max-seconds 60 --bench | grep '^frame-ms' >>"$out/frame.txt"
done
python3 tools/bench_table.py "$out"
