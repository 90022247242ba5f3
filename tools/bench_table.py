#!/usr/bin/env python3
"""Prints the goal table from the results tools/bench.sh leaves in DIR."""
import json
import os
import re
import statistics
import sys

BUDGET_MS = 1000.0 / 60.0


def medians(path, field):
    """Benchmark name -> its median `field` in milliseconds, from a Google Benchmark JSON file."""
    if not os.path.exists(path):
        return {}
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    runs = json.load(open(path))["benchmarks"]
    # Aggregates are written only for two or more repetitions: a single one is its own median.
    kind = ("aggregate_name", "median") if any(b.get("aggregate_name") == "median" for b in runs) else ("run_type", "iteration")
    return {b["run_name"]: b[field] * scale[b["time_unit"]] for b in runs
            if b.get(kind[0]) == kind[1] and not b.get("error_occurred")}


def find(results, pattern):
    for name, value in results.items():
        if re.search(pattern, name):
            return value
    return None


def main(d):
    rows = []

    def row(goal, value, reference, limit, unit="ms", ratio=None):
        if value is None or (reference is None and ratio is None):
            rows.append((goal, "-" if value is None else f"{value:.3f} {unit}", "-", "-", f"<= {limit}", "no reference" if value is not None else "not measured"))
            return
        r = ratio if ratio is not None else value / reference
        ref = "-" if reference is None else f"{reference:.3f} {unit}"
        rows.append((goal, f"{value:.3f} {unit}", ref, f"{r:.3f}", f"<= {limit}", "met" if r <= limit else "missed"))

    frames = [tuple(map(float, re.findall(r"(?:median|p99)=([\d.]+)", l))) for l in open(os.path.join(d, "frame.txt"))]
    if frames:
        med = statistics.median(f[0] for f in frames)
        p99 = statistics.median(f[1] for f in frames)
        row("headless Endless minute, median frame (share of 60 Hz)", med, BUDGET_MS, 0.012)
        row("headless Endless minute, p99 frame (share of 60 Hz)", p99, BUDGET_MS, 0.03)

    ui = medians(os.path.join(d, "ui.json"), "cpu_time")
    row("200 images 16 deep / at depth 1", find(ui, r"depth:16"), find(ui, r"depth:1$"), 1.2)

    ph = medians(os.path.join(d, "physics.json"), "cpu_time")
    settle = find(ph, r"^BM_SettlingStep/pile:0")
    rows.append(("500-body settle, mean step over 3 s", f"{settle:.3f} ms" if settle else "-", "1 ms", "-", "< 1 ms",
                 "met" if settle and settle < 1 else "missed"))
    row("500-body settle / raw Bullet, same settings", settle, find(ph, r"^BM_RawBulletSettlingStep/pile:0"), 1.15)
    row("500 bodies asleep / raw Bullet", find(ph, r"^BM_RestingStep/pile:0"), find(ph, r"^BM_RawBulletRestingStep/pile:0"), 1.2)

    rd = medians(os.path.join(d, "render.json"), "real_time")
    row("windowed diner with the three passes / bare GL", find(rd, r"^BM_DinerRetroEffects/"), find(rd, r"^BM_BareGlDiner"), 1.5)
    row("10,000 decals / 100 decals", find(rd, r"10kDecals"), find(rd, r"100Decals"), 1.25)

    start_path = os.path.join(d, "start.json")
    st = json.load(open(start_path))["median_ms"] if os.path.exists(start_path) else {}
    row("windowed exec to the first menu frame / bare SDL+GL first frame", st.get("window-menu"), st.get("bare"), 2.0)
    menu = st.get("headless-menu")
    rows.append(("headless exec to the menu", f"{menu:.1f} ms" if menu else "-", "60 ms", "-", "<= 60 ms",
                 "met" if menu and menu <= 60 else "missed"))

    head = ("goal", "figure", "reference", "ratio", "target", "")
    widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(6)]
    for r in [head] + rows:
        print("  ".join(str(c).ljust(w) for c, w in zip(r, widths)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "build/bench-results")
