# shellcheck shell=bash
# Shared by the end-to-end scripts, which source it with their arguments:
#   [--wine PREFIX | --valgrind | --emulator EMULATOR BITS] PROGRAM CASE_DIR EXPECTED
# It makes a scratch working directory $work (removed on exit), puts the case's kivconfg.txt and
# kivinput.txt where the program opens them (and removes any left from an earlier run), and sets
#   run       the command that starts the program
#   expected  the report the program must print
# Natively the files are c:\kivconfg.txt and c:\kivinput.txt in $work. With --wine, PROGRAM is the
# Windows build, run under Wine in PREFIX (see wine.sh): the files go to the root of its drive C,
# and every line of the expected report ends in CR LF, as Windows text mode writes it (an expected
# report already in CR LF is taken as it is). With --valgrind, the program runs under valgrind,
# and any memory error or leak fails the run. With --emulator, PROGRAM is built for another
# architecture and runs under EMULATOR (qemu-user), and BITS is the size of its addresses, 32 or
# 64 (see emulator.sh).
wine_prefix='' valgrind=''
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/emulator.sh"
if [ "$1" = --wine ]; then wine_prefix=$2; shift 2; fi
if [ "$1" = --valgrind ]; then valgrind=1; shift; fi
program=$1 case_dir=$2 expected=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ -n "$wine_prefix" ]; then
  file_prefix=$wine_prefix/drive_c/
  run=(bash "$here/wine.sh" "$wine_prefix" run "$program")
  LC_ALL=C sed 's/\r*$/\r/' "$expected" > "$work/.expected"
  expected=$work/.expected
else
  file_prefix=$work/c:\\
  run=("${emulator[@]}" "$program")
  if [ -n "$valgrind" ]; then run=(valgrind -q --error-exitcode=99 --leak-check=full "${run[@]}"); fi
fi
for name in kivconfg.txt kivinput.txt; do
  rm -f "$file_prefix$name"
  if [ -f "$case_dir/$name" ]; then cp "$case_dir/$name" "$file_prefix$name"; fi
done
