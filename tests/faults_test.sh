#!/usr/bin/env bash
# Runs packet-filter on a POSIX system under one fault or extreme input, and checks that it ends
# with status 0, writes nothing to standard error and, where its output can be read, prints the
# expected report.
#   faults_test.sh [--emulator EMULATOR] PROGRAM CASES_DIR FAULT      (see harness.sh)
# FAULT is one of the names in the case statement below; CASES_DIR is tests/cases, whose inputs
# and expected reports the faults reuse.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
use_program "$1"
cases=$2 fault=$3
config=$(input_path kivconfg.txt) packets=$(input_path kivinput.txt)
cd "$work"

# Runs the program with the given redirections, SIGPIPE at its default, and checks its status
# and standard error.
check_run() {
  local status=0
  eval 'env --default-signal=PIPE "${run[@]}" '"$*"' 2> .stderr' || status=$?
  [ "$status" -eq 0 ] || { echo "exit status $status, expected 0"; exit 1; }
  [ ! -s .stderr ] || { echo "unexpected standard error:"; cat .stderr; exit 1; }
}

expect_report() {
  cmp "$1" .stdout || { echo "report differs from $1"; exit 1; }
}

case "$fault" in
  stdout_full)  # every write fails with ENOSPC
    lay_out_inputs "$cases/worked_example"
    check_run '< /dev/null > /dev/full'
    ;;
  stdout_reader_gone)  # a pipe whose only reader has closed: every write fails with EPIPE
    lay_out_inputs "$cases/worked_example"
    mkfifo pipe
    # shellcheck disable=SC2094  # both ends of the one FIFO are opened on purpose
    exec 5<> pipe 6> pipe
    exec 5<&-
    check_run '< /dev/null >&6'
    exec 6>&-
    ;;
  stdout_closed)
    lay_out_inputs "$cases/worked_example"
    check_run '< /dev/null >&-'
    ;;
  stdin_closed)
    lay_out_inputs "$cases/worked_example"
    check_run '<&- > .stdout'
    expect_report "$cases/worked_example/expected.txt"
    ;;
  config_is_directory)
    lay_out_inputs "$cases/no_config"
    mkdir "$config"
    check_run '< /dev/null > .stdout'
    expect_report "$cases/no_config/expected.txt"
    ;;
  input_dangling_link)
    ln -s 'no such file' "$packets"
    check_run '< /dev/null > .stdout'
    expect_report "$cases/no_files/expected.txt"
    ;;
  huge_token)  # a 64 MiB rule field, echoed whole and compared like any other
    token() { head -c $((64 << 20)) /dev/zero | tr '\0' A; }
    { token; printf ' * * * * *\n'; printf 'none %.0s' $(seq 12); } > "$config"
    printf 'AAAA 1 2 3 4 5\nB 1 2 3 4 5\nA 9\n' > "$packets"
    {
      printf 'Reading CONFIGURATION FILE c:\\kivconfg.txt\n%s\n\n\t' "$(printf '=%.0s' $(seq 42))"
      token
      printf '\n'; printf '\t%s\n' '*' '*' '*' '*' '*'; printf '\tnone\n%.0s' $(seq 12); printf '\n\n'
      printf 'Reading INPUT FILE c:\\kivinput.txt\n%s\n\n' "$(printf '=%.0s' $(seq 34))"
      printf '\t%s\n' AAAA 1 2 3 4 5 B 1 2 3 4 5 A 9; printf '\n\n'
      printf 'FILTERED packets that are blocked by the router per the configuration file\n'
      printf '%s\n\n' "$(printf '=%.0s' $(seq 74))"
      printf '\tAAAA\t1\t2\t3\t4\t5\n\tA\t9\t\t\t\t\n'
    } > expected
    check_run '< /dev/null > .stdout'
    expect_report expected
    ;;
  sparse_tail)  # 64 GiB after the 200th packet token, which the program must never read
    lay_out_inputs "$cases/full_tables"
    truncate -s +64G "$packets"
    check_run '< /dev/null > .stdout'
    expect_report "$cases/full_tables/expected.txt"
    ;;
  *)
    echo "unknown fault: $fault"
    exit 2
    ;;
esac
