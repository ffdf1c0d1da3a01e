#!/usr/bin/env bash
# Checks that the packages are reproducible: the Debian package and (where MinGW-w64 is
# installed, or always under CI) the Windows .zip are built twice from this source tree, in two
# build directories of different names, without tests, and both builds must give the same bytes:
# the executables and the packages.
#   tests/reproducible_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# build NAME GENERATOR [CMAKE OPTION...]: configures, builds and packages into $work/NAME.
build() {
  local name=$1 generator=$2
  shift 2
  cmake -S "$source_dir" -B "$work/$name" -DCMAKE_BUILD_TYPE=Release -DPACKET_FILTER_TESTS=OFF \
    "$@" > "$work/$name.log" 2>&1
  cmake --build "$work/$name" -j >> "$work/$name.log" 2>&1
  (cd "$work/$name" && cpack -G "$generator" >> "$work/$name.log" 2>&1)
}

# same WHAT FIRST SECOND: whether two built files are the same bytes.
failed=0
same() {
  if cmp -s "$2" "$3"; then
    echo "reproducible: $1 ($(wc -c < "$2") bytes)"
  else
    echo "NOT reproducible: $1 differs between two builds:"
    cmp "$2" "$3" | head -n 5 || true
    failed=1
  fi
}

build deb-one DEB -DCMAKE_INSTALL_PREFIX=/usr
build deb-build-two DEB -DCMAKE_INSTALL_PREFIX=/usr
same "the Linux executable" "$work/deb-one/packet-filter" "$work/deb-build-two/packet-filter"
same "the Debian package" "$work"/deb-one/packet-filter_*.deb "$work"/deb-build-two/packet-filter_*.deb

if command -v i686-w64-mingw32-g++-win32 > /dev/null || [ "${CI:-}" = true ]; then
  toolchain=$source_dir/cmake/mingw-w64-i686.cmake
  build zip-one ZIP --toolchain "$toolchain"
  build zip-build-two ZIP --toolchain "$toolchain"
  same "the Windows executable" "$work/zip-one/packet-filter.exe" "$work/zip-build-two/packet-filter.exe"
  same "the Windows .zip" "$work"/zip-one/packet-filter-*.zip "$work"/zip-build-two/packet-filter-*.zip
else
  echo "skipping the Windows .zip: i686-w64-mingw32-g++-win32 not found (apt-get install g++-mingw-w64-i686)"
fi
exit "$failed"
