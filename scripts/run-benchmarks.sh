#!/usr/bin/env bash
# Runs every benchmark executable built into $1/bench; each prints name: value lines.
# The ones that need an X display get an Xvfb of their own when there is none.
set -euo pipefail
build=${1:-build}
shopt -s nullglob
for b in "$build"/bench/bench_*; do
  # Skip the build system's own folders (bench_*_autogen).
  [ -f "$b" ] && [ -x "$b" ] || continue
  if [ "$(basename "$b")" = bench_startup ] && [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$b"
  else
    "$b"
  fi
done
