#!/usr/bin/env bash
# Runs the render benchmarks alone and prints their goals and where the diner frame's time goes:
# the windowed diner with its three retro passes against the bare GL program, 10,000 decals
# against 100, and each pass's share of the frame (with none, 100 and 10,000 decals). Build first
# (tools/build.sh).
#   tools/bench_render.sh [repetitions]     (default 3)
set -euo pipefail
source "$(dirname "$0")/bench_common.sh"
reps=${1:-3}
# One rasterizer thread, as in tools/bench.sh.
env LP_NUM_THREADS=0 "${display[@]}" build/bench/render/bench_render --benchmark_filter=Diner \
  --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true --benchmark_enable_random_interleaving=true \
  --benchmark_out="$out/render.json" --benchmark_out_format=json >/dev/null
python3 - "$out/render.json" <<'PY'
import json, re, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
# Google Benchmark writes aggregates only for two or more repetitions: one repetition is read as it ran.
median = {b["run_name"]: b for b in runs if b.get("aggregate_name") == "median"}
if not median:
    median = {b["run_name"]: b for b in runs if b.get("run_type") == "iteration" and not b.get("error_occurred")}
    print("one repetition: single figures, not medians")
def ms(pattern):
    return next((b["real_time"] for n, b in median.items() if re.search(pattern, n)), None)
print("load average:", open("/proc/loadavg").read().split()[:3])
for goal, a, b, limit in [("diner with the three passes / bare GL", r"^BM_DinerRetroEffects/", r"^BM_BareGlDiner", 1.5),
                          ("10,000 decals / 100 decals", r"10kDecals", r"100Decals", 1.25)]:
    x, y = ms(a), ms(b)
    if x and y:
        print(f"{goal}: {x:.2f} ms / {y:.2f} ms = {x / y:.3f} (goal <= {limit})")
for name, b in median.items():
    if "PassTimes" not in name:
        continue
    print(name.split("/process")[0])
    for k in sorted((k for k in b if k.startswith("ms ") and k != "ms all passes"), key=lambda k: -b[k]):
        print(f"  {k[3:]:<28} {b[k]:7.2f} ms  {b['% ' + k[3:]]:5.1f}%")
PY
