#!/usr/bin/env bash
# Builds and runs every test of packet-filter, one build tree per configuration under build/.
# A configuration whose tools are not installed is skipped with a note, except under CI
# (CI=true), where every one must run.
set -euo pipefail
cd "$(dirname "$0")/.."

# available "WHAT" "PACKAGES" TOOL...: whether every TOOL is on PATH.
available() {
  local what=$1 packages=$2 tool
  shift 2
  for tool in "$@"; do
    if ! command -v "$tool" > /dev/null 2>&1; then
      if [ "${CI:-}" = true ]; then
        echo "$what needs $tool (apt-get install $packages)" >&2
        exit 1
      fi
      echo "== skipping $what: $tool not found (apt-get install $packages)"
      return 1
    fi
  done
}

echo "== Linux build: unit and end-to-end tests"
cmake --workflow --preset test

if available "the Windows build" "g++-mingw-w64-i686 wine wine32:i386" \
    i686-w64-mingw32-g++-posix wine wineserver; then
  echo "== 32-bit Windows build under Wine: unit and end-to-end tests"
  cmake --workflow --preset windows-x86
fi
