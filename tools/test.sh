#!/usr/bin/env bash
# Runs every test. Tests that draw need a display; without one they run under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
mkdir -p build/test-artifacts
run=(ctest --test-dir build --output-on-failure -j "$jobs")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
else
  "${run[@]}"
fi
