#!/usr/bin/env bash
# Start-up time and memory of the reader against its floor, under a virtual display.
# Usage: bench/startup/run.sh [--rounds N] [--settle SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.05
done
export DISPLAY=":$(head -n1 "$display_file")"
export LIBGL_ALWAYS_SOFTWARE=1
python3 bench/startup/measure.py "$@"
