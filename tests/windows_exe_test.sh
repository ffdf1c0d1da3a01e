#!/usr/bin/env bash
# Checks the Windows executable as Windows XP SP3 and later would load it: a 32-bit console
# program that declares subsystem version 5.01 (Windows XP), imports only the functions that
# IMPORTS lists (so no DLL beyond those every Windows has), and carries a version resource that
# names the product, the file, its version and the copyright line of LICENSE.
#   windows_exe_test.sh OBJDUMP WINDRES PROGRAM IMPORTS VERSION LICENSE
set -euo pipefail
objdump=$1 windres=$2 program=$3 imports=$4 version=$5 license=$6
headers=$("$objdump" -p "$program")

failed=0
fail() { echo "$*"; failed=1; }

grep -q 'file format pei-i386' <<< "$headers" || fail "not a PE32 executable for Intel 80386"
grep -q 'Subsystem.*(Windows CUI)' <<< "$headers" || fail "not a console executable"
subsystem=$(awk '$1 == "MajorSubsystemVersion" { major = $2 } $1 == "MinorSubsystemVersion" {
  minor = $2 } END { printf "%d.%02d", major, minor }' <<< "$headers")
[ "$subsystem" = 5.01 ] || fail "declares subsystem version $subsystem, not 5.01 (Windows XP)"

# Every imported function as "DLL function", against the list.
found=$(awk '/DLL Name:/ { dll = $3; next } dll && /^\t[0-9a-f]+\t/ { print dll, $3 }' \
  <<< "$headers" | LC_ALL=C sort -u)
[ -n "$found" ] || fail "no imports found"
unlisted=$(LC_ALL=C comm -23 <(echo "$found") <(grep -v '^#' "$imports" | LC_ALL=C sort -u))
[ -z "$unlisted" ] || fail "imports missing from $imports (check them against Windows XP SP3):
$unlisted"
echo "$(wc -l <<< "$found") imports; subsystem version $subsystem"

# The version resource, read back from the executable as resource script text.
resource=$("$windres" -i "$program" -O rc 2>&1) || fail "no resources: $resource"
numeric=${version//./, }
for line in "FILEVERSION $numeric, 0" "PRODUCTVERSION $numeric, 0" \
    "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\"" \
    'VALUE "ProductName", "packet-filter"' "VALUE \"OriginalFilename\", \"$(basename "$program")\"" \
    "VALUE \"LegalCopyright\", \"$(grep -m 1 '^Copyright' "$license")\""; do
  grep -qF "$line" <<< "$resource" || fail "version resource lacks: $line"
done
grep -q 'VALUE "FileDescription", "[^"]' <<< "$resource" || fail "version resource lacks a FileDescription"
exit "$failed"
