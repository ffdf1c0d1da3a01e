#!/bin/sh
# Prints the user's README for one platform from doc/README.in as CMake configured it: the lines
# between "[windows]" and the next marker only for windows, those between "[linux]" and the next
# only for linux, those after "[end]" (and before any marker) for both.
#   user-readme.sh CONFIGURED_README windows|linux
set -eu
case "$2" in
  windows | linux) ;;
  *) echo "user-readme.sh: unknown platform $2" >&2; exit 2 ;;
esac
awk -v platform="$2" '
  /^\[(windows|linux|end)\]$/ { part = substr($0, 2, length($0) - 2); next }
  part == "" || part == "end" || part == platform { print }
' "$1"
