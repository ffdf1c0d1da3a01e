#!/usr/bin/env bash
# Builds and runs every test of packet-filter, one build tree per configuration under build/.
# A configuration whose tools are not installed is skipped with a note, except under CI
# (CI=true), where every one must run. FUZZ_SECONDS (default 60) bounds each fuzz target's run.
set -euo pipefail
cd "$(dirname "$0")/.."
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# step TEXT: announces the next step, with the time the run has taken so far.
step() { echo "== $* (at $((SECONDS / 60)) min $((SECONDS % 60)) s)"; }

# Every build on every CPU the run was given.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# workflow PRESET: runs a CMake workflow, keeping its output for the closing count.
workflow() { cmake --workflow --preset "$1" 2>&1 | tee -a "$log"; }

source cmake/architectures.sh
mapfile -t arch_names < <(architectures name cross)
mapfile -t cross_compilers < <(architectures triplet cross | sed 's/$/-g++/')
mapfile -t emulators < <(architectures qemu cross | sed 's/^/qemu-/; s/$/-static/')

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

step "Linux build: unit, end-to-end and fault tests"
workflow test

if available "the package checks" "lintian dpkg-dev man-db" lintian dpkg-deb man; then
  # Under the strictest umask, whose modes must not reach the package.
  step "Debian package, built under umask 077: build, lintian, unpack, run the installed program"
  (umask 077 && workflow package)
  bash tests/package_test.sh build/package/packet-filter_*_"$(dpkg --print-architecture)".deb
fi

if available "the reproducibility check" "reprotest faketime diffoscope-minimal locales-all" \
    reprotest faketime i686-w64-mingw32-g++-win32 em++ "${cross_compilers[@]}"; then
  step "A release built twice, the second time in another build environment, gives the same bytes"
  bash tests/reproducible_test.sh
fi

step "Linux build under AddressSanitizer and UndefinedBehaviorSanitizer"
workflow sanitize

if available "the unoptimised build" "clang libclang-rt-14-dev" clang++; then
  # Faults that the optimiser hides (a loop with no effect is deleted) and reads past an array
  # inside an object, which AddressSanitizer sees only when it pads the object's members.
  step "Unoptimised clang build under AddressSanitizer, with padding between members"
  workflow debug
fi

if available "the valgrind run" valgrind valgrind; then
  step "End-to-end tests under valgrind"
  workflow valgrind
fi

if available "fuzzing" "clang libclang-rt-14-dev" clang++; then
  step "Fuzz targets: seeds, then ${FUZZ_SECONDS:-60} s each"
  workflow fuzz
  bash fuzz/run.sh "${FUZZ_SECONDS:-60}" build/fuzz

  if available "static analysis" "clang-format clang-tidy cppcheck shellcheck" \
      clang-format clang-tidy cppcheck shellcheck; then
    step "Static analysis"
    bash tests/lint.sh build/test build/fuzz
  fi
fi

if available "the benchmark" "hyperfine valgrind time libbenchmark-dev" hyperfine valgrind /usr/bin/time; then
  step "Benchmark, quick mode (figures only, nothing asserted)"
  bash bench/run.sh --quick
fi

if available "the builds for other architectures" "qemu-user-static and the g++ cross compilers" \
    "${emulators[@]}" "${cross_compilers[@]}"; then
  for arch in "${arch_names[@]}"; do
    step "Linux on $arch: unit, end-to-end, fault and large-input tests, then the .deb"
    PACKET_FILTER_ARCH=$arch workflow linux-cross
    # None for i386 on amd64, which runs it natively.
    emulator=$(sed -n 's/^PACKET_FILTER_EMULATOR:INTERNAL=//p' "build/linux-$arch/CMakeCache.txt")
    bash tests/package_test.sh ${emulator:+--emulator "$emulator"} "build/linux-$arch/packet-filter_"*"_$arch.deb"
  done
fi

if available "the Windows build" "g++-mingw-w64-i686 wine wine32:i386" \
    i686-w64-mingw32-g++-win32 i686-w64-mingw32-g++-posix wine wineserver; then
  step "32-bit Windows build under Wine: unit and end-to-end tests, then the .zip"
  workflow windows-x86
  bash tests/package_test.sh build/windows-x86/packet-filter-*-win32.zip
fi

if available "the web page" "emscripten node-acorn chromium chromium-driver python3-selenium" \
    em++ chromium chromedriver; then
  step "Web page: the core in WebAssembly, tested in headless Chromium, then the .zip"
  workflow web
  bash tests/package_test.sh build/web/packet-filter-*-web.zip
  step "Web page benchmark, quick mode (figures only, nothing asserted)"
  /usr/bin/python3 bench/web_page.py --quick build/web/web/page build/test/packet-filter
fi

# One closing line for the whole run: the tests that CTest ran, in every configuration.
passed=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$log" | awk '{ s += $1 } END { print s + 0 }')
step "done"
echo "tests: $passed passed, 0 failed"
