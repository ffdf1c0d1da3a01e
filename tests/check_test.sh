#!/usr/bin/env bash
# Runs packet-filter-check and checks what it writes and its exit status.
#   check_test.sh [--emulator EMULATOR | --wine PREFIX | --valgrind] PROGRAM VERSION WHAT
# (see harness.sh). WHAT is one of:
#   cases DIR  every folder of DIR (tests/check_cases) is one run: args holds its arguments, one a
#              line, beside the files they name; status, the exit status expected; stdout and
#              stderr, all that it writes there (nothing where absent), with @VERSION@ for
#              VERSION
#   random     random configurations and expectations, checked and solved, against the model of
#              tests/filter_model.py: the exit status, the count line, and the fewest changes
#   program README  what its messages show of long fields and words, --help against README (the
#              user's README as CMake configured it), its CSV, JSON and JUnit XML read back by
#              real parsers, and on a POSIX system its output when the reader goes away or the
#              disk is full (tests/check_program.py)
#   faults     (POSIX) a full disk on standard output, and a file that is a directory
#   large      (64-bit) a line of a gigabyte, and lines of a mebibyte that the solver keeps, more
#              than a memory limit allows
set -euo pipefail
source "$(dirname "$0")/harness.sh"
use_program "$1"
version=$2 what=$3
here=$(cd "$(dirname "$0")" && pwd)
failed=0

# The text of a file as the program writes it here, with VERSION in place of @VERSION@; nothing
# for a file that is not there.
expected() {
  if [ -f "$1" ]; then sed "s/@VERSION@/$version/g" "$1" > "$work/.want"; else : > "$work/.want"; fi
  as_written "$work/.want"
}

# same NAME WHAT EXPECTED ACTUAL: compares two files byte for byte.
same() {
  if ! cmp -s "$3" "$4"; then
    echo "$1: $2 differs:"
    diff <(cat -A "$3") <(cat -A "$4") || true
    failed=1
  fi
}

run_case() {
  local dir=$1 name status=0 args=()
  name=$(basename "$dir")
  rm -rf "$work/case" && cp -r "$dir" "$work/case"
  mapfile -t args < "$dir/args"
  (cd "$work/case" && exec "${run[@]}" "${args[@]}" < /dev/null > ../.stdout 2> ../.stderr) || status=$?
  if [ "$status" != "$(cat "$dir/status")" ]; then
    echo "$name: exit status $status, expected $(cat "$dir/status")"
    failed=1
  fi
  same "$name" "standard output" "$(expected "$dir/stdout")" "$work/.stdout"
  same "$name" "standard error" "$(expected "$dir/stderr")" "$work/.stderr"
}

case "$what" in
  cases)
    for dir in "$4"/*/; do run_case "${dir%/}"; done
    ;;
  random)
    /usr/bin/python3 "$here/check_random.py" "$work" "$eol" "${run[@]}" || failed=1
    ;;
  program)
    sh "$here/../packaging/user-readme.sh" "$4" linux > "$work/.readme"
    posix=yes
    if [ -n "$wine_prefix" ]; then posix=no; fi
    /usr/bin/python3 "$here/check_program.py" "$work" "$eol" "$work/.readme" "$posix" "${run[@]}" ||
      failed=1
    ;;
  faults)
    cd "$work"
    printf 'TCP * * * * *\n' > config
    printf 'passes UDP\n' > expected
    mkdir directory
    status=0
    "${run[@]}" config expected > /dev/full 2> .stderr || status=$?
    [ "$status" = 2 ] || { echo "a full disk: exit status $status, expected 2"; failed=1; }
    grep -qx 'packet-filter-check: standard output: No space left on device' .stderr ||
      { echo "a full disk is not said:"; cat .stderr; failed=1; }
    for args in "directory expected" "config directory" "--solve config directory"; do
      status=0
      # shellcheck disable=SC2086  # the arguments are words
      "${run[@]}" $args > .stdout 2> .stderr || status=$?
      if [ "$status" != 2 ] || [ -s .stdout ]; then
        echo "$args: exit status $status, expected 2, and nothing written"
        failed=1
      fi
      grep -qx 'packet-filter-check: directory: \(line 1: \)\?cannot be read: Is a directory' .stderr ||
        { echo "$args: not said plainly:"; cat .stderr; failed=1; }
    done
    ;;
  large)
    # A field of a gigabyte, fed through a FIFO, under an address-space limit of 256 MiB (512 MiB
    # for a 64-bit program under an emulator, which shares it with qemu-user). The check keeps no
    # more of the field than a rule field could need; the solver, which needs all of it, says
    # that there is not enough memory, as it does when it runs out of it after reading.
    limit_kib=262144
    if [ -n "$address_bits" ]; then limit_kib=$((2 * limit_kib)); fi
    cd "$work"
    printf 'x * * * * *\nx * * * * *\nx * * * * *\n' > config
    mkfifo expected
    # feed TEXT_BEFORE TEXT_AFTER: the FIFO gets TEXT_BEFORE, a gigabyte of "f", TEXT_AFTER.
    # A feeder whose program did not read it all is ended.
    feed() {
      { printf '%s' "$1"; head -c 1G /dev/zero | tr '\0' f; printf '%s' "$2"; } > expected &
      feeder=$!
    }
    limited() {  # limited ARG...: runs the program under the limit, its exit status in status
      status=0
      (ulimit -v "$limit_kib" && exec "${run[@]}" "$@" > .stdout 2> .stderr) || status=$?
      kill "$feeder" 2> /dev/null || true
      wait "$feeder" 2> /dev/null || true
    }
    feed $'blocked-by-1 a\npasses ' $' y\n'
    limited config expected
    [ "$status" = 1 ] || { echo "check: exit status $status, expected 1"; cat .stderr; failed=1; }
    printf 'line 1: expected blocked-by-1, got passes: rule 1: field 1 differs, x against a\n1 of 2 expectations hold\n' > .want
    same large "standard output" .want .stdout
    feed 'passes ' $'\n'
    limited --solve config expected
    [ "$status" = 2 ] || { echo "solve: exit status $status, expected 2"; failed=1; }
    grep -qx 'packet-filter-check: expected: line 1: not enough memory to read it' .stderr ||
      { echo "solve: not said plainly:"; cat .stderr; failed=1; }
    # Lines of a mebibyte each, twice the limit in all: the solver, which keeps every line, runs
    # out of memory after the reader has read each one whole.
    # Under an emulator, qemu-user shares the limit, and as the solver's memory grows a mebibyte
    # at a time, qemu's own allocations can fail first and end the run with a signal: this case
    # runs natively and under Wine.
    if [ -z "$address_bits" ]; then
      { for _ in $(seq $((2 * limit_kib / 1024))); do
        printf 'passes '; head -c 1M /dev/zero | tr '\0' f; echo
      done; } > expected &
      feeder=$!
      limited --solve config expected
      [ "$status" = 2 ] || { echo "solve, many lines: exit status $status, expected 2"; failed=1; }
      grep -qx 'packet-filter-check: not enough memory' .stderr ||
        { echo "solve, many lines: not said plainly:"; cat .stderr; failed=1; }
    fi
    ;;
  *)
    echo "usage: check_test.sh [OPTIONS] PROGRAM VERSION cases DIR|random|program README|faults|large" >&2
    exit 2
    ;;
esac
exit "$failed"
