#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, all at once, and reports how many
# inputs each one ran. New inputs go to a scratch corpus in the build tree; the seeds in
# fuzz/corpus are only read. A target that finds a fault stops, leaves the input that shows it
# in the build tree's fuzz-logs/, and makes this script fail.
#   fuzz/run.sh [SECONDS [BUILD_DIR]]      (defaults: 60, build/fuzz)
set -euo pipefail
seconds=${1:-60}
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${2:-$here/../build/fuzz}" && pwd)
logs=$build/fuzz-logs
mkdir -p "$logs"

# Every target that fuzz/CMakeLists.txt builds.
names=()
for target in "$build"/fuzz/*_fuzz; do
  target=${target##*/}
  names+=("${target%_fuzz}")
done
pids=()
for name in "${names[@]}"; do
  mkdir -p "$build/fuzz-corpus/$name"
  (cd "$logs" && exec "$build/fuzz/${name}_fuzz" -max_total_time="$seconds" -timeout=10 \
     -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$logs/$name-" \
     "$build/fuzz-corpus/$name" "$here/corpus/$name" > "$logs/$name.log" 2>&1) &
  pids+=($!)
done

failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$name.log")
    echo "fuzz $name: $runs inputs in ${seconds}s, no fault"
  else
    echo "fuzz $name: FAILED, see $logs/$name.log"
    tail -n 40 "$logs/$name.log"
    failed=1
  fi
done
exit "$failed"
