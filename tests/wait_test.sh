#!/usr/bin/env bash
# Checks that packet-filter shows its whole report, then waits for one character on standard
# input, and exits 0 once it gets it.
#   wait_test.sh [--emulator EMULATOR | --wine PREFIX | --valgrind] PROGRAM CASE_DIR
# (see harness.sh); the report must be CASE_DIR/expected.txt.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
use_program "$1"
expected=$(as_written "$2/expected.txt")
lay_out_inputs "$2"

mkfifo "$work/keys"
(cd "$work" && exec "${run[@]}" < keys > .stdout) &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
exec 3> "$work/keys"  # holds standard input open; opening blocks until the program has it

# Wait (at most about 60 s) until the whole report is out.
for _ in $(seq 600); do
  cmp -s "$expected" "$work/.stdout" && break
  sleep 0.1
done
cmp "$expected" "$work/.stdout" || { echo "report incomplete or wrong while waiting"; exit 1; }

sleep 0.5
kill -0 "$pid" 2>/dev/null || { echo "program ended before it was sent a character"; exit 1; }

printf 'x' >&3
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "exit status $status, expected 0"; exit 1; }
