# shellcheck shell=bash
# Sourced by the benchmark scripts (bench/run.sh, bench/hardening_costs.sh): the measures they share.

# instructions DIR COMMAND...: instructions executed, counted by callgrind, with DIR as the
# working directory and nothing on standard input.
instructions() {
  local dir=$1
  shift
  (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" < /dev/null \
    2>&1 > /dev/null | sed -n 's/.*Collected : *//p' | tr -d ',')
}

# median FILE: the median of the numbers in FILE, one a line.
median() {
  sort -g "$1" | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}
