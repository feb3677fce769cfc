#!/usr/bin/env bash
# Runs every libFuzzer target of the fuzz tree for a bounded time, starting from a written
# corpus, and records how many inputs each tried. A crash stops the run with its log.
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [FUZZ_TREE]
set -euo pipefail
seconds=${1:-60}
tree=${2:-build/fuzz}
bin="$tree/fuzz"
work="$tree/runs"
mkdir -p "$work"
"$bin/fuzz_seeds" "$work/seeds"
results="$work/results.txt"
: > "$results"
for target in control transform server client; do
  corpus="$work/corpus/$target"
  log="$work/$target.log"
  mkdir -p "$corpus"
  if ! "$bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
      -print_final_stats=1 -artifact_prefix="$work/$target-" "$corpus" "$work/seeds/$target" > "$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "fuzz_$target found a failure; the input is in $work, the log in $log" >&2
    exit 1
  fi
  runs=$(awk '/stat::number_of_executed_units/ {print $2}' "$log")
  kept=$(find "$corpus" -type f | wc -l)
  echo "fuzz_$target: $runs inputs in ${seconds} s, $kept in the corpus, no crash" | tee -a "$results"
done
