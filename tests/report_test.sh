#!/usr/bin/env bash
# Runs packet-filter once on a case and checks the whole report.
#   report_test.sh [--emulator EMULATOR | --wine PREFIX | --valgrind] PROGRAM CASE_DIR [EXPECTED]
# (see harness.sh). CASE_DIR may hold kivconfg.txt, kivinput.txt, stdin (fed to the program; a
# single newline when absent) and args (one argument a line). Passes when the exit status is 0,
# nothing is written to standard error and standard output equals EXPECTED (by default
# CASE_DIR/expected.txt) byte for byte.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
use_program "$1"
case_dir=$2
expected=$(as_written "${3:-$case_dir/expected.txt}")
lay_out_inputs "$case_dir"

if [ -f "$case_dir/stdin" ]; then cp "$case_dir/stdin" "$work/.stdin"; else printf '\n' > "$work/.stdin"; fi
args=()
if [ -f "$case_dir/args" ]; then mapfile -t args < "$case_dir/args"; fi

status=0
(cd "$work" && exec "${run[@]}" "${args[@]}" < .stdin > .stdout 2> .stderr) || status=$?

failed=0
if [ "$status" -ne 0 ]; then echo "exit status $status, expected 0"; failed=1; fi
if [ -s "$work/.stderr" ]; then echo "unexpected standard error:"; cat "$work/.stderr"; failed=1; fi
if ! cmp -s "$expected" "$work/.stdout"; then
  echo "report differs from ${3:-$case_dir/expected.txt}:"
  diff <(cat -A "$expected") <(cat -A "$work/.stdout") || true
  failed=1
fi
exit "$failed"
