#!/usr/bin/env bash
# Builds every package of the checked-out commit, from its files as committed, into OUT_DIR:
#   packet-filter_VERSION_ARCH.deb   the Debian package for this machine's architecture and for
#                                    each other one in cmake/architectures.txt
#   packet-filter-VERSION-win32.zip  the 32-bit Windows program
#   packet-filter-VERSION-web.zip    the web page
#   packet-filter-VERSION.tar.gz     the source, made with git archive
#   SHA256SUMS                       the SHA-256 of each of them, for sha256sum -c
# Every package is built without tests, by the workflow preset that a packager runs for it
# (package, package-cross with PACKET_FILTER_ARCH, package-windows, package-web), in the preset's tree under
# build/ of a copy of the commit (so uncommitted changes never reach a release). Two runs from
# one commit, on any machine with the same Debian tools, give the same SHA256SUMS.
# Run in the sources unpacked from that tarball, outside any git checkout, it builds the same
# packages from them, byte for byte (tests/tarball_test.sh checks it), and no tarball.
#   packaging/release.sh [OUT_DIR]      (default build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
source cmake/architectures.sh
out=$(mkdir -p "${1:-build/release}" && cd "${1:-build/release}" && pwd)
# What an earlier run left there, and nothing else.
rm -rf "$out/trees" "$out"/packet-filter[-_]*.{deb,zip,tar.gz} "$out/SHA256SUMS"
version=$(cmake -P cmake/version.cmake)

# Either way the packages are built from sources that git archive made, which take the commit's
# time from packaging/commit-time (see packaging/cpack-options.cmake.in).
mkdir -p "$out/trees"
if [ "$(git rev-parse --show-toplevel 2> /dev/null)" = "$(pwd -P)" ]; then
  source=$out/trees/source
  mkdir -p "$source"
  git archive --format=tar HEAD | tar -x -C "$source"
  git archive --format=tar.gz --prefix="packet-filter-$version/" -o "$out/packet-filter-$version.tar.gz" HEAD
else
  source=$(pwd)  # the sources of a tarball
fi

# package PRESET [ARCH]: runs the workflow PRESET in the sources, for ARCH where it is given
# (PACKET_FILTER_ARCH; its tree is build/package-ARCH), and copies the package it made to
# OUT_DIR.
package() {
  local preset=$1 arch=${2:-}
  local name=${arch:+package-}${arch:-$preset}
  echo "== $name"
  (cd "$source" && PACKET_FILTER_ARCH=$arch cmake --workflow --preset "$preset") > "$out/trees/$name.log"
  local made
  made=$(shopt -s nullglob && echo "$source/build/$name"/packet-filter[-_]"$version"[-_]*.{deb,zip})
  [ -n "$made" ] || { echo "no package in $source/build/$name (see $out/trees/$name.log)"; exit 1; }
  cp "$made" "$out"/
}

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
package package
for arch in $(architectures name cross); do
  package package-cross "$arch"
done
package package-windows
package package-web

(cd "$out" && shopt -s nullglob && LC_ALL=C sha256sum -- *.deb *.zip *.tar.gz > SHA256SUMS)
cat "$out/SHA256SUMS"
