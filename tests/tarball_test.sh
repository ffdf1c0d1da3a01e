#!/usr/bin/env bash
# Checks that the source tarball of a release reproduces it, as a packager builds from it: the
# tarball is unpacked twice, at two paths outside any git checkout, and with no
# SOURCE_DATE_EPOCH set. In the first, packaging/release.sh builds every package; in the second,
# `cmake --workflow --preset package` builds the .deb of this machine. Every package must have
# the SHA-256 that the release's SHA256SUMS lists for it.
#   tests/tarball_test.sh RELEASE_DIR      (a directory that packaging/release.sh filled)
set -euo pipefail
release=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset SOURCE_DATE_EPOCH

tarball=$(echo "$release"/packet-filter-*.tar.gz)
name=$(basename "$tarball" .tar.gz)
mkdir -p "$work/one" "$work/two/a deeper path"
tar -xzf "$tarball" -C "$work/one"
tar -xzf "$tarball" -C "$work/two/a deeper path"

failed=0
# check FILE: FILE's SHA-256 against the release's line for a file of its name.
check() {
  local file=$1 sum expected
  sum=$(sha256sum < "$file" | cut -d ' ' -f 1)
  expected=$(awk -v name="$(basename "$file")" '$2 == name { print $1 }' "$release/SHA256SUMS")
  if [ "$sum" = "$expected" ]; then
    echo "same as the release: $(basename "$file")"
  else
    echo "NOT the release's: $(basename "$file") (${sum:0:16}..., the release's ${expected:0:16}...)"
    failed=1
  fi
}

(cd "$work/one/$name" && bash packaging/release.sh > "$work/release.log" 2>&1) ||
  { cat "$work/release.log"; exit 1; }
[ ! -e "$work/one/$name/build/release/$name.tar.gz" ] || { echo "a tarball made from a tarball"; exit 1; }
for package in "$work/one/$name"/build/release/*.deb "$work/one/$name"/build/release/*.zip; do
  check "$package"
done

(cd "$work/two/a deeper path/$name" && cmake --workflow --preset package > "$work/package.log" 2>&1) ||
  { cat "$work/package.log"; exit 1; }
check "$(echo "$work/two/a deeper path/$name"/build/package/*.deb)"
exit "$failed"
