#!/usr/bin/env bash
# Checks that the Windows build is a 32-bit console executable that needs no DLL beyond those
# every Windows has (so no C++ or GCC runtime DLL).
#   windows_deps.sh OBJDUMP PROGRAM
set -euo pipefail
objdump=$1 program=$2
headers=$("$objdump" -p "$program")

failed=0
grep -q 'file format pei-i386' <<< "$headers" || { echo "not a PE32 executable for Intel 80386"; failed=1; }
grep -q 'Subsystem.*(Windows CUI)' <<< "$headers" || { echo "not a console executable"; failed=1; }
dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<< "$headers")
[ -n "$dlls" ] || { echo "no DLL imports found"; failed=1; }
while read -r dll; do
  case "${dll,,}" in
    kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll) ;;
    *) echo "needs a DLL that Windows does not ship: $dll"; failed=1 ;;
  esac
done <<< "$dlls"
echo "imports: $(tr '\n' ' ' <<< "$dlls")"
exit "$failed"
