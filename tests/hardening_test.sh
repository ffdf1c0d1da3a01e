#!/usr/bin/env bash
# Reads back from the executable's headers the hardening that it is built with, and fails on
# anything missing.
#   hardening_test.sh OBJDUMP READELF PROGRAM [LANDING_PAD]
# OBJDUMP and READELF are those of the target (READELF is not used for a Windows executable).
# A Linux (ELF) executable must be position independent (type DYN, flag PIE), have a read-only
# GNU_RELRO segment with immediate binding (BIND_NOW), a stack that cannot be executed, the shared
# C library (libc.so.6), and call the stack protector's __stack_chk_fail. Where the processor
# has branch protection, LANDING_PAD is the instruction that the table of architectures
# (cmake/architectures.txt) says it puts first in main: endbr64 or endbr32 (indirect branch
# tracking), or paciasp (arm64), where main must also check its signed return address
# (autiasp) and the code have branch target landing pads (bti). No executable carries the GNU
# property note that has the loader enforce them (x86 IBT and SHSTK, arm64 BTI): the linker
# writes it only when every object linked has it, and Debian 12's C start-up objects, libstdc++.a
# and libgcc.a have not; forced over code without the landing pads, the note would make that
# code fail where it is enforced. The test checks that the note is absent, as the README says.
# A Windows (PE) executable must have a dynamic base (ASLR) and its relocations, be NX
# compatible, and have the stack protector linked in.
set -euo pipefail
export LC_ALL=C  # the tools' output in the words that the patterns below look for
objdump=$1 readelf=$2 program=$3 landing_pad=${4:-}

failed=0
check() {  # check DESCRIPTION COMMAND...: runs the command, which must succeed
  local what=$1
  shift
  if "$@"; then echo "yes: $what"; else echo "NO: $what"; failed=1; fi
}
# shellcheck disable=SC2317  # called through check
has() { grep -qE "$1" <<< "$2"; }  # has PATTERN TEXT
# shellcheck disable=SC2317  # called through check
not_has() { ! has "$@"; }

# The instructions of main, one a line, as the disassembler names them. The whole disassembly is
# read, so that the disassembler never writes into a closed pipe.
main_code() {
  "$objdump" -d --disassemble=main "$program" | awk '
    /<main>:$/ { found = 1; next }
    found && NF { sub(/^[^\t]*\t[^\t]*\t/, ""); print }'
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
  main=$(main_code)
  echo "$(sed -n 's/^ *Machine: *//p' <<< "$header"); main starts with: $(head -n 1 <<< "$main")"
  if [ -n "$landing_pad" ]; then
    check "branch protection (main starts with $landing_pad)" has "^$landing_pad\b" "$(head -n 1 <<< "$main")"
  fi
  if [ "$landing_pad" = paciasp ]; then
    check "signed return address (main checks it with autiasp)" has '^autiasp\b' "$main"
    check "branch target landing pads (bti)" has $'\tbti\t' "$("$objdump" -d "$program")"
  fi
  notes=$("$readelf" --notes --wide "$program")
  check "no note that would have the loader enforce branch protection" \
    not_has 'x86 feature:.*(IBT|SHSTK)|AArch64 feature:.*(BTI|PAC)' "$notes"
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
