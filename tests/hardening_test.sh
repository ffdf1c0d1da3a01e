#!/usr/bin/env bash
# Reads back from the executable's headers the hardening that it is built with, and fails on
# anything missing.
#   hardening_test.sh OBJDUMP READELF PROGRAM
# OBJDUMP and READELF are those of the target (READELF is not used for a Windows executable).
# A Linux (ELF) executable must be position independent (type DYN, flag PIE), have a read-only
# GNU_RELRO segment with immediate binding (BIND_NOW), a stack that cannot be executed, the shared
# C library (libc.so.6), and call the stack protector's __stack_chk_fail; on x86 its main must
# start with the landing pad of indirect branch tracking (endbr64 or endbr32), on arm64 with
# pointer authentication or a branch target (paciasp, bti). A Windows (PE) executable must have
# a dynamic base (ASLR) and its relocations, be NX compatible, and have the stack protector
# linked in.
set -euo pipefail
export LC_ALL=C  # the tools' output in the words that the patterns below look for
objdump=$1 readelf=$2 program=$3

failed=0
check() {  # check DESCRIPTION COMMAND...: runs the command, which must succeed
  local what=$1
  shift
  if "$@"; then echo "yes: $what"; else echo "NO: $what"; failed=1; fi
}
# shellcheck disable=SC2317  # called through check
has() { grep -qE "$1" <<< "$2"; }  # has PATTERN TEXT

# The first instruction of main, as the disassembler names it. The whole disassembly is read, so
# that the disassembler never writes into a closed pipe.
first_of_main() {
  "$objdump" -d --disassemble=main "$program" | awk '
    /<main>:$/ { found = 1; next }
    found == 1 && NF { sub(/^[^\t]*\t[^\t]*\t/, ""); print; found = 2 }'
}

if [ "$(head -c 4 "$program" | od -An -tx1 | tr -d ' ')" = 7f454c46 ]; then
  header=$("$readelf" --file-header --wide "$program")
  dynamic=$("$readelf" --dynamic --wide "$program")
  segments=$("$readelf" --program-headers --wide "$program")
  symbols=$("$readelf" --dyn-syms --wide "$program")
  check "position independent: type DYN" has 'Type: +DYN' "$header"
  check "position independent: flag PIE" has '\(FLAGS_1\).*\bPIE\b' "$dynamic"
  check "a GNU_RELRO segment" has '^ *GNU_RELRO ' "$segments"
  check "immediate binding (BIND_NOW)" has '\(FLAGS\).*\bBIND_NOW\b|\(FLAGS_1\).*\bNOW\b' "$dynamic"
  check "a stack that cannot be executed" has '^ *GNU_STACK( +[^ ]+){5} +RW ' "$segments"
  check "the shared C library" has '\(NEEDED\).*\[libc\.so\.6\]' "$dynamic"
  check "the stack protector" has ' UND __stack_chk_fail(@|$)' "$symbols"
  machine=$(sed -n 's/^ *Machine: *//p' <<< "$header")
  instruction=$(first_of_main)
  echo "$machine; main starts with: $instruction"
  case "$machine" in
    *X86-64*) check "indirect branch tracking (main starts with endbr64)" has '^endbr64' "$instruction" ;;
    *80386*) check "indirect branch tracking (main starts with endbr32)" has '^endbr32' "$instruction" ;;
    *AArch64*)
      check "branch protection (main starts with paciasp or bti)" has '^(paciasp|bti)' "$instruction"
      ;;
  esac
else
  headers=$("$objdump" -p "$program")
  check "a PE executable" has 'file format pei-' "$headers"
  check "a dynamic base (ASLR)" has '^\s+DYNAMIC_BASE$' "$headers"
  check "NX compatible" has '^\s+NX_COMPAT$' "$headers"
  check "a relocation directory" \
    has '^Entry 5 [0-9a-f]+ 0*[1-9a-f][0-9a-f]* Base Relocation Directory' "$headers"
  check "the stack protector" has '\b_*__stack_chk_fail$' "$("$objdump" -t "$program")"
fi
exit "$failed"
