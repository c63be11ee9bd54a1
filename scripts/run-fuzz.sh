#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build (make fuzz) for SECONDS seconds each, or until
# it has run RUNS inputs when RUNS is given (whichever comes first), and prints
# "name: N executions, M crashes". A run that crashes goes on with the time
# left; the inputs that crashed and the reports are kept in BUILD/fuzz/crashes/NAME/.
# The corpus each target grows stays in BUILD/fuzz/corpus/NAME/ for the next run.
# Ends with "fuzz: N passed, M failed" (a target fails when it crashed) and exits
# non-zero when any target crashed.
set -uo pipefail
build=$(cd "${1:-build-fuzz}" && pwd)
seconds=${2:-10}
# 0 or empty: no limit on the number of inputs.
runs_limit=${3:-0}
[ -n "$runs_limit" ] || runs_limit=0
seeds=$(cd "$(dirname "$0")/../tests/fuzz/seeds" && pwd)

scratch=$(mktemp -d /dev/shm/vorla-fuzz.XXXXXX 2>/dev/null || mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export UBSAN_OPTIONS=print_stacktrace=1
# A smaller quarantine of freed memory: far fewer fresh pages per run, so many more runs.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}
total_crashes=0
passed=0
failed=0

while read -r name; do
  [ -n "$name" ] || continue
  corpus=$build/fuzz/corpus/$name
  crashes=$build/fuzz/crashes/$name
  mkdir -p "$corpus" "$crashes"
  dirs=("$corpus")
  [ -d "$seeds/$name" ] && dirs+=("$seeds/$name")
  executions=0
  count=0
  start=$(date +%s)
  left=$seconds
  while [ "$left" -gt 0 ]; do
    log=$scratch/$name.log
    limit=()
    if [ "$runs_limit" -gt 0 ]; then
      [ "$executions" -lt "$runs_limit" ] || break
      limit=(-runs=$((runs_limit - executions)))
    fi
    TMPDIR=$scratch "$build/fuzz/fuzz_$name" -max_total_time="$left" "${limit[@]}" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$crashes/" "${dirs[@]}" \
      >"$log" 2>&1
    rc=$?
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | awk '{print $2}')
    executions=$((executions + ${runs:-0}))
    if [ "$rc" -ne 0 ]; then
      count=$((count + 1))
      cp "$log" "$crashes/report-$count.txt"
      echo "$name: crash $count, report in $crashes/report-$count.txt" >&2
      grep -m 3 -E 'ERROR: |runtime error|\*\*\* broken' "$log" >&2
      # A target that crashes at once on every start would only repeat itself.
      [ "$count" -ge 20 ] && break
    fi
    # A run that ended by its number of inputs without crashing is done.
    [ "$rc" -eq 0 ] && [ "$runs_limit" -gt 0 ] && [ "$executions" -ge "$runs_limit" ] && break
    left=$((seconds - ($(date +%s) - start)))
  done
  echo "$name: $executions executions, $count crashes"
  total_crashes=$((total_crashes + count))
  if [ "$count" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done <"$build/fuzz/targets.txt"

# A target passes when it did not crash.
echo "fuzz: $passed passed, $failed failed"
[ "$total_crashes" -eq 0 ]
