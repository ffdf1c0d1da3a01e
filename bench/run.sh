#!/usr/bin/env bash
# Measures packet-filter against the simplest programs that do the same I/O, and prints one
# table of ratios, each against a baseline measured in the same run:
#   1. the example files: wall time and instructions against `cat` of the same two files, the
#      instructions in C.UTF-8 and in the C locale (cat loads the locale's data; the program
#      reads none);
#   2. full tables (18 + 200 fields of 1 KiB): wall time against `cat`;
#   3. 64 GiB of unread data after the 200th packet token: wall time against run 1;
#   4. one 256 MiB rule field: wall time against `sh -c 'cat A B | cat'` and against the floor for
#      holding it (bench/floor.cpp: the file read into one buffer of its size and written out),
#      and peak memory against the field's size;
#   5. microbenchmarks of the loader and the listing, each against a baseline doing the least
#      the same job needs;
#   6. the example files and the full tables against the stdio floor (bench/stdio_floor.c: both
#      files copied to standard output with fopen, fread and fwrite, then a getchar): wall time,
#      as the median of rounds of runs that alternate between the two, and instructions;
#   7. the size of the stripped executable against the stdio floor's, for Linux and (where
#      MinGW-w64 is installed) for the Windows exe that the .zip ships, built into BUILD_DIR-windows;
#   8. packet-filter-check --solve on the 200 expectations of bench/explain_200.txt, which no
#      configuration meets and whose explanation of why is the dearest found: wall time against
#      1 s, and peak memory against 64 MiB;
#   9. packet-filter-check --compare and --strength on configurations of 18 fields of 64 KiB
#      that share their first 65,000 bytes: wall time against 50 ms.
#  10. packet-filter-check --grade of 10,000 submissions of the example's size, on one core: wall
#      time against 10 s, per submission against a loop of one --compare process each, and peak
#      memory against grading 100 of them.
#  11. packet-filter-check --pin on the example and its expectations, the expectations that pin
#      the rules included: wall time against 100 ms; and on the 34 expectations of
#      bench/pin_34.txt, the dearest found, whose search for expectations that pin its rules
#      reaches the bound: wall time against 2 s, and peak memory against the example's.
# Every command is timed in one UTF-8 locale, C.UTF-8 (LC_ALL), as a user's shell has one, but
# for item 1's second count of instructions, in the C locale. Needs hyperfine, valgrind, GNU time (/usr/bin/time) and Google Benchmark.
#   bench/run.sh [--quick] [BUILD_DIR]     (BUILD_DIR defaults to build/bench; --quick: fewer runs)
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/harness.sh
source bench/measure.sh
export LC_ALL=C.UTF-8
runs=300 big_runs=10 micro_time=0.5 rounds=10
if [ "${1:-}" = --quick ]; then runs=100 big_runs=2 micro_time=0.05 rounds=4; shift; fi
build=${1:-build/bench}

# The program as a plain Release build makes it, with the microbenchmarks.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DPACKET_FILTER_BENCH=ON > /dev/null
cmake --build "$build" -j > /dev/null
program=$(pwd)/$build/packet-filter

# make_dir NAME: a working directory for one run, holding its two input files.
make_dir() { mkdir -p "$work/$1" && echo "$work/$1"; }

# mean_time DIR RUNS COMMAND...: mean wall time in seconds, from hyperfine.
mean_time() {
  local dir=$1 count=$2
  shift 2
  (cd "$dir" && hyperfine -N --style none --warmup 3 --runs "$count" \
    --export-csv "$work/time.csv" "$@" > /dev/null 2>&1)
  awk -F, 'NR == 2 { print $2 }' "$work/time.csv"
}

# peak_kib DIR COMMAND...: peak resident memory in KiB, from GNU time.
peak_kib() {
  local dir=$1
  shift
  (cd "$dir" && /usr/bin/time -f %M -o "$work/peak" "$@" < /dev/null > /dev/null)
  cat "$work/peak"
}

# alternating_median DIR COMMAND_A COMMAND_B: the median wall time in seconds of each command, as
# "A B": the median of the medians of $rounds rounds of $runs/10 runs, A and B taking turns.
alternating_median() {
  local dir=$1 a=$2 b=$3 which
  : > "$work/a.medians"
  : > "$work/b.medians"
  for _ in $(seq "$rounds"); do
    for which in a b; do
      local command=$a
      [ "$which" = b ] && command=$b
      (cd "$dir" && hyperfine -N --style none --warmup 3 --runs $((runs / 10)) \
        --export-csv "$work/round.csv" "$command" > /dev/null 2>&1)
      awk -F, 'NR == 2 { print $4 }' "$work/round.csv" >> "$work/$which.medians"
    done
  done
  echo "$(median "$work/a.medians") $(median "$work/b.medians")"
}

# stripped_size FILE [STRIP]: the size in bytes of a stripped copy of FILE.
stripped_size() {
  "${2:-strip}" -o "$work/stripped" "$1"
  wc -c < "$work/stripped"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

rows=()
# row ITEM MEASURE OURS BASELINE TARGET: a table row; the figure is OURS / BASELINE.
row() {
  local r
  r=$(ratio "$3" "$4")
  local met=yes target="<= $5"
  awk -v r="$r" -v t="$5" 'BEGIN { exit !(r <= t) }' || met=NO
  if [ "$5" = - ]; then met="" target=""; fi
  rows+=("$(printf '| %-40s | %-21s | %10s | %10s | %6s | %-7s | %-3s |' "$1" "$2" "$3" "$4" "$r" "$target" "$met")")
}

ms() { awk -v s="$1" 'BEGIN { printf "%.3f ms", s * 1000 }'; }

# 1. The example files.
small=$(make_dir small)
lay_out_inputs examples "$small"
cat_small=(cat 'c:\kivconfg.txt' 'c:\kivinput.txt')
t_prog=$(mean_time "$small" "$runs" "$program")
t_cat=$(mean_time "$small" "$runs" "cat 'c:\\kivconfg.txt' 'c:\\kivinput.txt'")
row "1. example files" "wall" "$(ms "$t_prog")" "$(ms "$t_cat")" 0.8
# Both load the shared C library, whose start-up is most of either count (BENCHMARKS.md).
for locale in C.UTF-8 C; do
  i_prog=$(LC_ALL=$locale instructions "$small" "$program")
  i_cat=$(LC_ALL=$locale instructions "$small" "${cat_small[@]}")
  # In the C locale the aim is cat's count, which no run on the shared C library reaches
  # (BENCHMARKS.md), so the row has no target.
  target=0.7
  if [ "$locale" = C ]; then target=-; fi
  row "1. example files" "instructions, $locale" "$i_prog" "$i_cat" "$target"
done
t_small=$t_prog

# 2. Full tables: 18 and 200 fields of 1 KiB each.
full=$(make_dir full)
field() { printf '%s%04d' "$1" "$2"; head -c 1016 /dev/zero | tr '\0' x; }
{ for n in $(seq 18); do field r "$n"; printf '\n'; done; } > "$(input_path kivconfg.txt "$full")"
{ for n in $(seq 200); do field p "$n"; printf '\n'; done; } > "$(input_path kivinput.txt "$full")"
t_prog=$(mean_time "$full" "$runs" "$program")
t_cat=$(mean_time "$full" "$runs" "cat 'c:\\kivconfg.txt' 'c:\\kivinput.txt'")
row "2. full tables, 1 KiB fields" "wall" "$(ms "$t_prog")" "$(ms "$t_cat")" 1.0

# 3. The example packets repeated to 200 tokens, then a sparse 64 GiB tail never read.
tail_dir=$(make_dir tail)
lay_out_inputs examples "$tail_dir"
tr -s ' ' '\n' < examples/kivinput.txt | grep . > "$work/tokens"
tail_packets=$(input_path kivinput.txt "$tail_dir")
{ for _ in $(seq 5); do cat "$work/tokens"; done; } | head -n 200 > "$tail_packets"
truncate -s +64G "$tail_packets"
t_prog=$(mean_time "$tail_dir" "$runs" "$program")
row "3. 64 GiB unread tail" "wall vs run 1" "$(ms "$t_prog")" "$(ms "$t_small")" 1.1

# 4. One 256 MiB rule field, echoed whole.
huge=$(make_dir huge)
{ head -c $((256 << 20)) /dev/zero | tr '\0' A; printf ' B\n'; } > "$(input_path kivconfg.txt "$huge")"
printf 'A 1 2 3 4 5\n' > "$(input_path kivinput.txt "$huge")"
t_prog=$(mean_time "$huge" "$big_runs" "$program")
t_cat=$(mean_time "$huge" "$big_runs" "sh -c \"cat 'c:\\\\kivconfg.txt' 'c:\\\\kivinput.txt' | cat\"")
row "4. one 256 MiB field" "wall vs cat | cat" "$(ms "$t_prog")" "$(ms "$t_cat")" 2.0
t_floor=$(mean_time "$huge" "$big_runs" "$(pwd)/$build/bench/floor 'c:\\kivconfg.txt'")
row "4. one 256 MiB field" "wall vs floor" "$(ms "$t_prog")" "$(ms "$t_floor")" 1.2
row "4. one 256 MiB field" "peak memory, KiB" "$(peak_kib "$huge" "$program")" $((256 << 10)) 1.1

# 5. Microbenchmarks.
"$build/bench/micro_bench" --benchmark_min_time="$micro_time" --benchmark_format=csv \
  2> /dev/null > "$work/micro.csv"
ns() { awk -F, -v n="\"$1\"" '$1 == n { printf "%.0f ns", $4 }' "$work/micro.csv"; }
micro_row() {
  local ours baseline
  ours=$(ns "$2") baseline=$(ns "$3")
  rows+=("$(printf '| %-40s | %-21s | %10s | %10s | %6s | %-7s | %-3s |' "$1" "vs $4" "$ours" "$baseline" "$(ratio "${ours% ns}" "${baseline% ns}")" "" "")")
}
micro_row "5. load_fields, 200 tokens" BM_load_fields BM_load_baseline_stream_extraction ">>"
micro_row "5. list_blocked_packets, full table" BM_list_blocked_packets BM_list_baseline_write_listing "one write"

# 6. Against the stdio floor.
stdio_floor=$(pwd)/$build/bench/stdio_floor
# Each item: its name, its directory, and the targets for wall time and instructions ("-": none).
for item in "example files|$small|1.1|2.0" "full tables, 1 KiB fields|$full|-|-"; do
  IFS='|' read -r name dir wall_target instr_target <<< "$item"
  read -r t_prog t_floor < <(alternating_median "$dir" "$program" "$stdio_floor")
  row "6. $name" "wall vs stdio floor" "$(ms "$t_prog")" "$(ms "$t_floor")" "$wall_target"
  row "6. $name" "instr. vs stdio floor" "$(instructions "$dir" "$program")" \
    "$(instructions "$dir" "$stdio_floor")" "$instr_target"
done

# 7. Sizes: the Linux executables, and the Windows exe as the .zip ships it.
row "7. Linux executable, stripped" "bytes vs stdio floor" "$(stripped_size "$program")" \
  "$(stripped_size "$stdio_floor")" -
if command -v i686-w64-mingw32-g++-win32 > /dev/null; then
  windows=$build-windows
  cmake -S . -B "$windows" --toolchain cmake/mingw-w64-i686.cmake -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_TESTING=OFF -DPACKET_FILTER_BENCH=ON > /dev/null
  cmake --build "$windows" -j > /dev/null
  exe_size=$(stripped_size "$windows/packet-filter.exe" i686-w64-mingw32-strip)
  row "7. Windows exe, stripped" "bytes vs stdio floor" "$exe_size" \
    "$(stripped_size "$windows/bench/stdio_floor.exe" i686-w64-mingw32-strip)" -
  row "7. Windows exe, stripped" "bytes vs 256 KiB" "$exe_size" $((256 << 10)) 1.0
fi

# 8. The solver's explanation of none for 200 expectations: the checker's exit status is 1, as it
# is for none, so hyperfine ignores it.
explain=$(make_dir explain)
printf 'q q q q q q\n%.0s' 1 2 3 > "$explain/config"
cp bench/explain_200.txt "$explain/expected"
solve=("$(pwd)/$build/packet-filter-check" --solve config expected)
(cd "$explain" && hyperfine -N -i --style none --warmup 1 --runs "$big_runs" \
  --export-csv "$work/time.csv" "${solve[*]}" > /dev/null 2>&1)
row "8. --solve, 200 expectations, none" "wall vs 1 s" \
  "$(ms "$(awk -F, 'NR == 2 { print $2 }' "$work/time.csv")")" "1000.000 ms" 1.0
# GNU time says the exit status before the figure.
(cd "$explain" && /usr/bin/time -f %M -o "$work/peak" "${solve[@]}" > /dev/null 2>&1) || true
row "8. --solve, 200 expectations, none" "peak memory, KiB" "$(tail -n 1 "$work/peak")" $((64 << 10)) 1.0

# 9. Comparing configurations of long fields, and the strength of one expectation against one.
long=$(make_dir long)
long_rules() {
  local n
  for n in $(seq 18); do
    head -c 65000 /dev/zero | tr '\0' a
    printf '%s%04d%0532d' "$1" "$n" 0
    if [ $((n % 6)) = 0 ]; then printf '\n'; else printf ' '; fi
  done
}
long_rules b > "$long/first"
long_rules c > "$long/second"
{ printf 'passes x\nblocked '; head -c 65000 /dev/zero | tr '\0' a; printf '\n'; } > "$long/expected"
checker=$(pwd)/$build/packet-filter-check
for mode in "--compare first second" "--strength first expected"; do
  (cd "$long" && hyperfine -N -i --style none --warmup 3 --runs "$runs" \
    --export-csv "$work/time.csv" "$checker $mode" > /dev/null 2>&1)
  row "9. ${mode%% *}, 18 fields of 64 KiB" "wall vs 50 ms" \
    "$(ms "$(awk -F, 'NR == 2 { print $2 }' "$work/time.csv")")" "50.000 ms" 1.0
done

# 10. Grading a class of 10,000 submissions of the example's size in one run, on one core,
# against a loop of one --compare process a submission (over the first few hundred, per
# submission), and its peak memory against that of grading 100 of them.
class=$(make_dir class)
cp examples/kivconfg.txt "$class/reference"
cp examples/expected.txt "$class/expected"
mkdir -p "$class/s"
for n in $(seq -w 0 9999); do
  printf 'TCP  10.0.%d.*  *  192.168.1.1  %d  *\nUDP  *  53 *  *  *\nICMP 172.%d  *  *  *  *\n' \
    $((10#$n % 7)) $((10#$n % 40)) $((10#$n % 20)) > "$class/s/$n"
done
grade="taskset -c 0 $checker --grade reference expected s/*"
(cd "$class" && hyperfine -i --style none --warmup 1 --runs "$big_runs" \
  --export-csv "$work/time.csv" "$grade > /dev/null" > /dev/null 2>&1)
grade_s=$(awk -F, 'NR == 2 { print $2 }' "$work/time.csv")
row "10. --grade, 10,000 submissions" "wall vs 10 s" "$(ms "$grade_s")" "10000.000 ms" 1.0
looped=300
loop="for f in s/0*; do [ \"\${f#s/}\" -le $looped ] || break; taskset -c 0 $checker --compare reference \"\$f\" > /dev/null 2>&1; done"
(cd "$class" && hyperfine -i --style none --warmup 1 --runs "$big_runs" \
  --export-csv "$work/time.csv" "bash -c '$loop'" > /dev/null 2>&1)
loop_s=$(awk -F, 'NR == 2 { print $2 }' "$work/time.csv")
row "10. --grade, per submission" "vs a --compare each" \
  "$(awk -v s="$grade_s" 'BEGIN { printf "%.1f us", s * 1e6 / 10000 }')" \
  "$(awk -v s="$loop_s" -v n="$looped" 'BEGIN { printf "%.1f us", s * 1e6 / n }')" 0.05
# grade_peak SUBMISSION...: the peak memory of grading them, in KiB. GNU time says the exit
# status, 1 where some submission is not alike, before the figure.
grade_peak() {
  (cd "$class" && /usr/bin/time -f %M -o "$work/peak" "$checker" --grade reference expected "$@" \
    > /dev/null 2>&1) || true
  tail -n 1 "$work/peak"
}
few_kib=$(cd "$class" && grade_peak s/00*)
all_kib=$(cd "$class" && grade_peak s/*)
row "10. --grade, 10,000 submissions" "peak KiB vs 100's" "$all_kib" "$few_kib" 1.25

# 11. Whether expectations pin the rules: the example's, and the dearest 34 found.
pin_dir=$(make_dir pin)
cp examples/kivconfg.txt "$pin_dir/rules"
cp examples/expected.txt "$pin_dir/expected"
cp bench/pin_34_rules.txt "$pin_dir/rules_34"
cp bench/pin_34.txt "$pin_dir/expected_34"
# pin_time RULES EXPECTED RUNS TARGET_MS: a row of the mean wall time of --pin on them.
pin_time() {
  (cd "$pin_dir" && hyperfine -N -i --style none --warmup 1 --runs "$3" \
    --export-csv "$work/time.csv" "$checker --pin $1 $2" > /dev/null 2>&1)
  row "11. --pin, $2" "wall vs $4 ms" \
    "$(ms "$(awk -F, 'NR == 2 { print $2 }' "$work/time.csv")")" "$4.000 ms" 1.0
}
pin_time rules expected "$runs" 100
pin_time rules_34 expected_34 "$big_runs" 2000
# pin_peak RULES EXPECTED: the peak memory of --pin on them, in KiB (after GNU time's line of the
# exit status, 1 where they do not pin the rules).
pin_peak() {
  (cd "$pin_dir" && /usr/bin/time -f %M -o "$work/peak" "$checker" --pin "$1" "$2" \
    > /dev/null 2>&1) || true
  tail -n 1 "$work/peak"
}
row "11. --pin, expected_34" "peak KiB vs example's" "$(pin_peak rules_34 expected_34)" \
  "$(pin_peak rules expected)" -

printf '| %-40s | %-21s | %10s | %10s | %6s | %-7s | %-3s |\n' item measure ours baseline ratio target met
printf '|%s|%s|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' $(seq 42))" "$(printf -- '-%.0s' $(seq 23))" \
  "$(printf -- '-%.0s' $(seq 12))" "$(printf -- '-%.0s' $(seq 12))" "$(printf -- '-%.0s' $(seq 8))" \
  "$(printf -- '-%.0s' $(seq 9))" "$(printf -- '-%.0s' $(seq 5))"
printf '%s\n' "${rows[@]}"
