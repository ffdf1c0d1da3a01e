#!/usr/bin/env bash
# Runs packet-filter once in a fresh working directory and checks the whole report.
#   e2e.sh PROGRAM CASE_DIR EXPECTED
# CASE_DIR may hold kivconfg.txt and kivinput.txt (copied in under the names the program opens),
# stdin (fed to the program; a single newline when absent) and args (one argument a line).
# Passes when the exit status is 0, nothing is written to standard error and standard output
# equals EXPECTED byte for byte.
set -euo pipefail
program=$1 case_dir=$2 expected=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -f "$case_dir/kivconfg.txt" ] && cp "$case_dir/kivconfg.txt" "$work/c:\\kivconfg.txt"
[ -f "$case_dir/kivinput.txt" ] && cp "$case_dir/kivinput.txt" "$work/c:\\kivinput.txt"
if [ -f "$case_dir/stdin" ]; then cp "$case_dir/stdin" "$work/.stdin"; else printf '\n' > "$work/.stdin"; fi
args=()
[ -f "$case_dir/args" ] && mapfile -t args < "$case_dir/args"

status=0
(cd "$work" && exec "$program" "${args[@]}" < .stdin > .stdout 2> .stderr) || status=$?

failed=0
if [ "$status" -ne 0 ]; then echo "exit status $status, expected 0"; failed=1; fi
if [ -s "$work/.stderr" ]; then echo "unexpected standard error:"; cat "$work/.stderr"; failed=1; fi
if ! cmp -s "$expected" "$work/.stdout"; then
  echo "report differs from $expected:"
  diff <(cat -A "$expected") <(cat -A "$work/.stdout") || true
  failed=1
fi
exit "$failed"
