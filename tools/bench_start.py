#!/usr/bin/env python3
"""Times the start: the bare SDL and GL program's first frame, the windowed game's first frame and
first menu frame, and the headless game's first menu frame, each from the moment this script
starts the process. The programs run in turn, `reps` times each, and the medians are written to
DIR/start.json for tools/bench_table.py, with the game's phases on the way (run: the dynamic
loader is done; window: the window and context stand; ready: start-up ended; frames-to-menu:
the number of frames before the first menu frame).
    tools/bench_start.py BUILD_DIR OUT_DIR [reps]"""
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time


def run(cmd):
    """Milliseconds from starting `cmd` to each `name=<clock>` its start-clock line reports, and the
    frame counts (`frames-*=<n>`) as they are."""
    started = time.monotonic()
    out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, check=True).stdout
    line = next((l for l in out.splitlines() if l.startswith("start-clock")), None)
    if line is None:
        raise SystemExit(f"{cmd[0]} printed no start-clock line")
    fields = re.findall(r"([\w-]+)=(-?[\d.]+)", line)
    clocks = {k: (float(v) - started) * 1000.0 for k, v in fields if not k.startswith("frames-") and float(v) > 0}
    counts = {k: float(v) for k, v in fields if k.startswith("frames-") and float(v) >= 0}
    return clocks | counts


def main(build, out, reps):
    game = os.path.join(build, "nightgrill")
    bare = os.path.join(build, "bench", "start", "bench_bare_start")
    phases = ("run", "window", "ready", "first-frame", "menu", "frames-to-menu")
    samples = {"bare": []}
    with tempfile.TemporaryDirectory() as data:
        # One run first so that every program starts from a warm file cache.
        for cmd in ([bare], [game, "--bench", "--max-frames", "1", "--data-dir", data]):
            run(cmd)
        for _ in range(reps):
            samples["bare"].append(run([bare])["first-frame"])
            w = run([game, "--bench", "--max-seconds", "1.5", "--data-dir", data])
            h = run([game, "--headless", "--bench", "--max-frames", "30", "--data-dir", data])
            for kind, got in (("window", w), ("headless", h)):
                for phase in phases:
                    if phase in got or phase == "menu":
                        samples.setdefault(f"{kind}-{phase}", []).append(got.get(phase, float("nan")))
    # The rows of tools/bench_table.py.
    samples["window-first"] = samples.pop("window-first-frame")
    medians = {k: statistics.median(v) for k, v in samples.items()}
    with open(os.path.join(out, "start.json"), "w") as f:
        json.dump({"median_ms": medians, "samples_ms": samples}, f, indent=1)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 5)
