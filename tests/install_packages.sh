#!/usr/bin/env bash
# Installs from Debian's packages what the build needs, on a fresh Debian 12 or Ubuntu machine
# whose package lists may be empty: it updates them first. Run it as root, or as a user who may
# use sudo. .ci/run calls it before the tests, so this is the one list of what they need.
#   tests/install_packages.sh demo    what `cmake --workflow --preset demo` needs
#   tests/install_packages.sh web     what building the web page needs, without its tests
#   tests/install_packages.sh         what every test of tests/run_all.sh needs
set -euo pipefail
cd "$(dirname "$0")/.."

demo=(cmake g++ make)
web=(cmake make emscripten node-acorn esbuild)
# Only what the tests use, without the packages that these recommend: diffoscope-minimal alone
# would bring a JDK, R and Qt. reprotest takes its time, locale and diff tools from faketime,
# locales-all and diffoscope-minimal. The cross compilers, g++-TRIPLET, are those of the table of
# architectures (cmake/architectures.txt), and qemu-user-static runs what they build. wine32 and
# libc6 of i386 run the 32-bit Windows build, and the i386 build's programs on amd64. emscripten
# builds the web page's cores, with node-acorn for its optimiser, and esbuild bundles its
# modules; it is tested in three engines
# (tests/browsers.py): Chromium with its driver and Selenium, Firefox ESR through a websocket,
# and WebKitGTK with its driver and Selenium on a display of Xvfb's; npm (Debian's, where the
# machine has none) installs axe-core for it, at the version that tests/axe/package-lock.json
# pins. python3-junitparser reads the checker's JUnit XML as CI servers do.
tests=(
  git "${demo[@]}" libgtest-dev googletest valgrind groff-base man-db dpkg-dev lintian
  clang libclang-rt-14-dev clang-format clang-tidy cppcheck shellcheck
  hyperfine time libbenchmark-dev
  g++-mingw-w64-i686 wine wine32:i386 libc6:i386
  qemu-user-static
  reprotest faketime diffoscope-minimal locales-all
  python3-junitparser
  "${web[@]}" chromium chromium-driver python3-selenium
  firefox-esr python3-websockets webkit2gtk-driver xvfb
)

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
case "${1:-}" in
  demo) packages=("${demo[@]}") ;;
  web) packages=("${web[@]}") ;;
  '')
    source cmake/architectures.sh
    mapfile -t compilers < <(architectures triplet cross | sed 's/^/g++-/; s/_/-/g')
    packages=("${tests[@]}" "${compilers[@]}")
    # Debian's npm, unless the machine has an npm of its own, whose Node.js Debian's would conflict
    # with.
    if ! command -v npm > /dev/null; then packages+=(npm); fi
    "${as_root[@]}" dpkg --add-architecture i386
    ;;
  *) echo "usage: tests/install_packages.sh [demo|web]" >&2; exit 2 ;;
esac
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${packages[@]}"
if [ -z "${1:-}" ]; then npm ci --prefix tests/axe --no-audit --no-fund; fi
