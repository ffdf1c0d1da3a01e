#!/usr/bin/env bash
# Runs the Windows build under Wine, in a throwaway prefix of its own.
#   wine.sh PREFIX start                  create the prefix and start its server
#   wine.sh PREFIX run PROGRAM [ARG...]   run a Windows program; standard input is passed on
#   wine.sh PREFIX stop                   stop the prefix's server
#
# Wine starts background services (wineserver and the processes of the prefix) that inherit the
# standard output of the first program that needs them, and may hold a pipe open after that
# program has ended, so a reader waiting for the end of the pipe would wait for ever. So "start"
# boots the prefix once with all its output sent away, and "run", when its standard output is a
# pipe, writes the program's output to a file and copies it out once the program has ended.
set -euo pipefail
export WINEPREFIX=$1
export WINEDEBUG=-all               # Wine's own diagnostics would land on standard error
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installers at boot
command=$2
shift 2

case "$command" in
  start)
    mkdir -p "$WINEPREFIX"
    wineserver -p > /dev/null 2>&1 < /dev/null  # stays up between runs, until "stop"
    wineboot -i > /dev/null 2>&1 < /dev/null
    ;;
  run)
    if [ ! -p /dev/stdout ]; then exec wine "$@"; fi
    output=$(mktemp)
    trap 'rm -f "$output"' EXIT
    status=0
    wine "$@" > "$output" || status=$?
    cat "$output"
    exit "$status"
    ;;
  stop)
    wineserver -k > /dev/null 2>&1 || true
    ;;
  *)
    echo "usage: wine.sh PREFIX start|run|stop" >&2
    exit 2
    ;;
esac
