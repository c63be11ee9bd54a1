#!/usr/bin/env bash
# Runs every benchmark executable built into $1/bench; each prints name: value lines.
set -euo pipefail
build=${1:-build}
shopt -s nullglob
for b in "$build"/bench/bench_*; do
  # Skip the build system's own folders (bench_*_autogen).
  [ -f "$b" ] && [ -x "$b" ] || continue
  "$b"
done
