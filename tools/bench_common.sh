# Sourced by the tools/bench*.sh scripts: runs from the top of the tree, keeps the raw results in
# $out, and sets $display to the virtual X server the windowed benchmarks need when there is no
# display (empty when there is one, or no xvfb-run).
cd "$(dirname "${BASH_SOURCE[0]}")/.."
out=build/bench-results
mkdir -p "$out"
display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  display=(xvfb-run -a -s "-screen 0 1280x720x24")
fi
