#!/bin/sh
# Runs a command with its standard output written to a file: the link of the core, whose list of
# what it loaded (wasm-ld --trace) says what third-party code is in it.
#   save-output.sh FILE COMMAND...
set -eu
out=$1
shift
"$@" > "$out"
