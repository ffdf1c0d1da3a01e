#!/usr/bin/env bash
# Measures what the way the program is linked and each hardening flag cost, in one run, and
# prints a Markdown table of them (BENCHMARKS.md, "What the hardening costs"). Each Linux build
# is measured on the example files: instructions (callgrind), wall time (hyperfine: the median
# of the means of rounds in which the builds take turns, so that a slower spell of the machine
# falls on all of them) and the size of the stripped executable. Each Windows build, where
# MinGW-w64 is installed, by the size of its stripped exe and the number of functions it imports.
# Needs hyperfine and valgrind.
#   bench/hardening_costs.sh [--quick] [BUILD_DIR]   (default build/hardening-costs)
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/harness.sh
source bench/measure.sh
export LC_ALL=C.UTF-8  # every build is measured in one locale, as bench/run.sh measures
runs=50 rounds=10
if [ "${1:-}" = --quick ]; then runs=20 rounds=3; shift; fi
root=${1:-build/hardening-costs}
lay_out_inputs examples

# build NAME CMAKE_ARGUMENT...: configures and builds the program alone into ROOT/NAME.
build() {
  local tree=$root/$1
  shift
  cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "$@" > /dev/null
  cmake --build "$tree" -j --target packet-filter > /dev/null
}

# linux NAME DESCRIPTION CMAKE_ARGUMENT...: builds a Linux build, to be measured by measure_linux.
names=() descriptions=()
linux() {
  names+=("$1") descriptions+=("$2")
  local name=$1
  shift 2
  build "$name" "$@"
}

# measure_linux: a row for each Linux build, in the order they were built.
measure_linux() {
  local i round program count size wall top
  top=$(pwd)
  for ((round = 0; round < rounds; round++)); do
    for i in "${!names[@]}"; do
      (cd "$work" && hyperfine -N --style none --warmup 5 --runs "$runs" \
        --export-csv "$work/time.csv" "$top/$root/${names[i]}/packet-filter" > /dev/null 2>&1)
      awk -F, 'NR == 2 { print $2 }' "$work/time.csv" >> "$work/${names[i]}.means"
    done
  done
  for i in "${!names[@]}"; do
    program=$top/$root/${names[i]}/packet-filter
    count=$(instructions "$work" "$program")
    strip -o "$work/stripped" "$program"
    size=$(wc -c < "$work/stripped")
    wall=$(awk -v s="$(median "$work/${names[i]}.means")" 'BEGIN { printf "%.3f ms", s * 1000 }')
    echo "| Linux amd64 | ${descriptions[i]} | $count | $wall | $size |"
  done
}

# windows NAME DESCRIPTION CMAKE_ARGUMENT...: builds a Windows exe and measures it, as a row.
windows() {
  local name=$1 what=$2 size imports
  shift 2
  build "$name" --toolchain cmake/mingw-w64-i686.cmake "$@"
  i686-w64-mingw32-strip -o "$work/stripped.exe" "$root/$name/packet-filter.exe"
  size=$(wc -c < "$work/stripped.exe")
  imports=$(i686-w64-mingw32-objdump -p "$work/stripped.exe" |
    awk '/DLL Name:/ { dll = 1; next } dll && /^\t[0-9a-f]+\t/ { n++ } END { print n }')
  echo "| Windows exe | $what | $imports imports | | $size |"
}

off=-DPACKET_FILTER_HARDENING=OFF
echo "| binary | build | instructions | wall | bytes, stripped |"
echo "|---|---|---|---|---|"
linux static "C library linked in, no hardening (before)" "$off" \
  -DPACKET_FILTER_STATIC_RUNTIME=OFF -DCMAKE_EXE_LINKER_FLAGS=-static
linux shared "shared C library, C++ runtime linked in, no PIE" "$off" \
  -DCMAKE_CXX_FLAGS=-fno-pie -DCMAKE_EXE_LINKER_FLAGS=-no-pie
linux pie "... as a PIE" "$off" -DCMAKE_CXX_FLAGS=-fPIE -DCMAKE_EXE_LINKER_FLAGS=-pie
for flag in -fstack-protector-strong -fstack-clash-protection "-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3" \
    -D_GLIBCXX_ASSERTIONS -ftrivial-auto-var-init=zero -fcf-protection=full; do
  linux "pie${flag// /}" "... as a PIE, with ${flag#-U_FORTIFY_SOURCE } alone" "$off" \
    "-DCMAKE_CXX_FLAGS=-fPIE $flag" -DCMAKE_EXE_LINKER_FLAGS=-pie
done
linux relro "... as a PIE, with -z relro -z now -z noexecstack alone" "$off" \
  -DCMAKE_CXX_FLAGS=-fPIE "-DCMAKE_EXE_LINKER_FLAGS=-pie -Wl,-z,relro,-z,now,-z,noexecstack"
linux hardened "everything, as it ships"
measure_linux

if command -v i686-w64-mingw32-g++-win32 > /dev/null; then
  windows windows-off "no hardening (before)" "$off"
  windows windows-ssp "with -fstack-protector-strong alone" "$off" \
    -DCMAKE_CXX_FLAGS=-fstack-protector-strong -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-fstack-protector-strong
  windows windows-zero "with -ftrivial-auto-var-init=zero alone" "$off" \
    -DCMAKE_CXX_FLAGS=-ftrivial-auto-var-init=zero
  windows windows-assertions "with -D_GLIBCXX_ASSERTIONS alone (left out)" "$off" \
    -DCMAKE_CXX_FLAGS=-D_GLIBCXX_ASSERTIONS
  windows windows-hardened "everything, as it ships"
fi
