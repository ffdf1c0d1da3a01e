# shellcheck shell=bash disable=SC2034  # it sets variables for the scripts that source it
# The one harness of every script that runs packet-filter (tests/*_test.sh, bench/), sourced
# without arguments. It takes the options that say how the program runs off the front of the
# script's arguments, the same for every script:
#   --emulator EMULATOR  the program is built for another architecture and runs under EMULATOR,
#                        qemu-user and its options as one argument of words
#   --wine PREFIX        the program is the Windows build, run under Wine in PREFIX (see wine.sh)
#   --valgrind           the program runs under valgrind, and a memory error or leak fails the run
# The script's own arguments follow, the program first where the script is given one. It sets
#   work          a scratch directory, removed on exit, in which the program is started
#   wine_prefix   PREFIX, or empty
#   eol           the report's line end: CR LF under Wine, as Windows text mode writes it
# and has these functions:
#   use_program PROGRAM    sets run, the command that starts PROGRAM as the options say, and
#                          address_bits: under an emulator, the size of the guest's addresses
#                          (32 or 64, from the program's ELF header), else empty
#   input_path NAME [DIR]  where the program, started in DIR ($work by default), opens NAME,
#                          kivconfg.txt or kivinput.txt: DIR/c:\NAME, or PREFIX/drive_c/NAME
#   lay_out_inputs FROM [DIR]  copies FROM's kivconfg.txt and kivinput.txt there; one that FROM
#                          lacks is removed, since a Wine prefix's drive C outlives a run
#   as_written EXPECTED    a copy of the report EXPECTED as the program writes it here (CR LF
#                          under Wine; a report already in CR LF is taken as it is); prints its path
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
runner=() wine_prefix='' valgrind='' eol=$'\n'
while [ $# -gt 0 ]; do
  case "$1" in
    --emulator) read -ra runner <<< "$2"; shift 2 ;;
    --wine) wine_prefix=$2 eol=$'\r\n'; runner=(bash "$here/wine.sh" "$2" run); shift 2 ;;
    --valgrind) valgrind=1; shift ;;
    *) break ;;
  esac
done
if [ -n "$valgrind" ]; then runner=(valgrind -q --error-exitcode=99 --leak-check=full "${runner[@]}"); fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

use_program() {
  run=("${runner[@]}" "$1")
  address_bits=
  if [ -n "$wine_prefix" ] || [ -z "${runner[*]}" ] || [ -n "$valgrind" ]; then return; fi
  case "$(od -An -tx1 -j4 -N1 "$1" | tr -d ' ')" in
    01) address_bits=32 ;;
    02) address_bits=64 ;;
    *) echo "$1 is not an ELF program" >&2; exit 2 ;;
  esac
}

input_path() {
  if [ -n "$wine_prefix" ]; then
    echo "$wine_prefix/drive_c/$1"
  else
    echo "${2:-$work}/c:\\$1"
  fi
}

lay_out_inputs() {
  local name path
  for name in kivconfg.txt kivinput.txt; do
    path=$(input_path "$name" "${2:-}")
    rm -f "$path"
    if [ -f "$1/$name" ]; then cp "$1/$name" "$path"; fi
  done
}

as_written() {
  local copy=$work/.expected
  if [ -n "$wine_prefix" ]; then LC_ALL=C sed 's/\r*$/\r/' "$1" > "$copy"; else cp "$1" "$copy"; fi
  echo "$copy"
}
