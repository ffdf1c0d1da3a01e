#!/usr/bin/env bash
# Checks that a package carries the notice of every piece of third-party code linked into its
# program: each object that the program's link map shows linked must have its line in
# packaging/notices.txt (runtime-notices.sh fails on one that has none), and the heading of every
# notice asked for must stand in the package's notices file.
#   notices_test.sh MAP NOTICES_FILE
# NOTICES_FILE is the .deb's copyright file or the .zip's THIRD-PARTY-NOTICES.txt, as the build
# made it.
set -euo pipefail
map=$1 file=$2
notices=$(dirname "$0")/../packaging/runtime-notices.sh
sh "$notices" objects "$map" | awk '{ count[$1 " (" $2 ")"]++ } END { for (n in count) print count[n], "objects:", n }' | LC_ALL=C sort -k3
failed=0
for notice in $(sh "$notices" notices "$map"); do
  heading=$(sh "$notices" text "$map" "$notice" | head -n 1)
  # grep reads all of its input: with -q it would stop at the first match, and tr, cut short by
  # SIGPIPE, would fail the pipeline under pipefail.
  if tr -d '\r' < "$file" | grep -F "$heading" > /dev/null; then
    echo "yes: $heading"
  else
    echo "NO: $heading"
    failed=1
  fi
done
exit "$failed"
