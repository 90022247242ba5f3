#!/usr/bin/env bash
# The physics goals, each beside its raw Bullet reference measured in the same run: the 500-item
# settle (mean step over its first 3 s), the settle against raw Bullet with the engine's settings,
# and the same 500 items asleep against raw Bullet. Prints CPU time per step (the minimum and the
# median of the repetitions, subject and reference interleaved) and, with --instructions, the
# instructions per step that callgrind counts in the timed steps alone, which a busy machine does
# not move. Build first (tools/build.sh).
#   tools/bench_physics.sh [repetitions] [--instructions]     (default 5 repetitions)
set -euo pipefail
source "$(dirname "$0")/bench_common.sh"
reps=5
count=0
for a in "$@"; do
  case "$a" in
    --instructions) count=1 ;;
    *[!0-9]* | '') echo "bench_physics.sh: unknown argument '$a' (a number of repetitions or --instructions)" >&2; exit 2 ;;
    *) reps=$a ;;
  esac
done
bench=build/bench/physics/bench_physics
[ -x "$bench" ] || { echo "bench_physics.sh: $bench is missing: build first (tools/build.sh)" >&2; exit 1; }
"$bench" --benchmark_filter='^BM_(RawBullet)?(Settling|Resting)Step/pile:0' --benchmark_repetitions="$reps" \
  --benchmark_enable_random_interleaving=true --benchmark_out="$out/physics-steps.json" --benchmark_out_format=json >/dev/null
: >"$out/physics-instructions.txt"
if [ "$count" = 1 ]; then
  command -v valgrind >/dev/null || { echo "bench_physics.sh: --instructions needs valgrind (tools/install-deps.sh)" >&2; exit 1; }
  for name in SettlingStep RawBulletSettlingStep RestingStep RawBulletRestingStep; do
    valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$out/physics-$name.callgrind" \
      "$bench" --benchmark_filter="^BM_$name/pile:0/" >/dev/null 2>&1 &
  done
  wait
  for name in SettlingStep RawBulletSettlingStep RestingStep RawBulletRestingStep; do
    echo "$name $(sed -n 's/^summary: *//p' "$out/physics-$name.callgrind")" >>"$out/physics-instructions.txt"
  done
fi
python3 - "$out" <<'EOF'
import json, os, sys
d = sys.argv[1]
scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
runs, steps = {}, {}
for b in json.load(open(os.path.join(d, "physics-steps.json")))["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    name = b["run_name"].split("/")[0][3:]
    runs.setdefault(name, []).append(b["cpu_time"] * scale[b["time_unit"]])
    steps[name] = b["iterations"]
ins = {}
for line in open(os.path.join(d, "physics-instructions.txt")):
    name, total = line.split()
    ins[name] = int(total) / steps[name] / 1e6
def fig(name, how):
    if how == "ins":
        return ins.get(name)
    v = sorted(runs[name])
    return v[0] if how == "min" else v[len(v) // 2]
rows = [("how", "goal", "figure", "reference", "ratio", "target", "")]
for how, unit in (("min", "ms"), ("median", "ms"), ("ins", "M instr")):
    if how == "ins" and not ins:
        continue
    label = {"min": "CPU time, minimum", "median": "CPU time, median", "ins": "instructions"}[how]
    s, rs, r, rr = fig("SettlingStep", how), fig("RawBulletSettlingStep", how), fig("RestingStep", how), fig("RawBulletRestingStep", how)
    if how != "ins":
        rows.append((label, "500-body settle, mean step over 3 s", f"{s:.3f} ms", "-", "-", "< 1 ms", "met" if s < 1 else "missed"))
    rows.append((label, "settle / raw Bullet, same settings", f"{s:.3f} {unit}", f"{rs:.3f} {unit}", f"{s / rs:.3f}", "<= 1.15", "met" if s / rs <= 1.15 else "missed"))
    rows.append((label, "500 asleep / raw Bullet", f"{r * (1000 if unit == 'ms' else 1):.{1 if unit == 'ms' else 3}f} {'us' if unit == 'ms' else unit}",
                 f"{rr * (1000 if unit == 'ms' else 1):.{1 if unit == 'ms' else 3}f} {'us' if unit == 'ms' else unit}", f"{r / rr:.3f}", "<= 1.2", "met" if r / rr <= 1.2 else "missed"))
widths = [max(len(str(row[i])) for row in rows) for i in range(7)]
for row in rows:
    print("  ".join(str(c).ljust(w) for c, w in zip(row, widths)))
EOF
