#!/usr/bin/env bash
# Builds and runs every test of packet-filter, one build tree per configuration under build/.
# Configurations that do not depend on each other run side by side, as many at once as the
# machine has cores (JOBS sets another number), each into its own log, build/logs/NAME.log. A
# configuration whose tools are not installed is skipped with a note, except under CI (CI=true),
# where every one must run. FUZZ_SECONDS (default 60) bounds each fuzz target's run. At the end
# it prints each configuration's outcome, in the order below, the end of the log of any that
# failed, the lines of those logs that name a failure, and one line counting the tests that
# CTest ran in all of them.
# shellcheck disable=SC2317  # the run_ functions are called by name, from the list below
set -euo pipefail
cd "$(dirname "$0")/.."
logs=build/logs
rm -rf "$logs"
mkdir -p "$logs"

cores=$(nproc)
slots=${JOBS:-$cores}
# The builds of the configurations that run at once share the cores, two jobs each at least.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$((cores * 2 / slots > 2 ? cores * 2 / slots : 2))}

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

# The configurations. Each is a function, run in its own shell with its log as its output.
workflow() { cmake --workflow --preset "$1"; }

run_test() { workflow test; }

# The README's first command, after its packages: both programs and their manual pages, run on
# the examples.
run_demo() { workflow demo; }

# Under the strictest umask, whose modes must not reach the package.
run_package() {
  (umask 077 && workflow package)
  bash tests/package_test.sh build/package/packet-filter_*_"$(dpkg --print-architecture)".deb
}

run_reproducible() { bash tests/reproducible_test.sh; }

run_sanitize() { workflow sanitize; }

# Faults that the optimiser hides (a loop with no effect is deleted) and reads past an array
# inside an object, which AddressSanitizer sees only when it pads the object's members.
run_debug() { workflow debug; }

run_valgrind() { workflow valgrind; }

run_fuzz() {
  workflow fuzz
  bash fuzz/run.sh "${FUZZ_SECONDS:-60}" build/fuzz
}

# Reads the compile commands of the test and fuzz trees.
run_lint() { bash tests/lint.sh build/test build/fuzz; }

run_bench() { bash bench/run.sh --quick; }

# The configurations a packager makes with plain CMake, each with the tests it has: without the
# project's hardening (their own flags instead), without GoogleTest, and without the tests.
run_packager() {
  local name options tree
  for options in -DPACKET_FILTER_HARDENING=OFF -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
      -DBUILD_TESTING=OFF; do
    name=${options#-D} name=${name%=*}
    tree=build/packager-$name
    echo "== $options"
    cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr "$options"
    cmake --build "$tree"
    if [ "$options" = -DBUILD_TESTING=OFF ]; then
      DESTDIR=$(pwd)/$tree/staging cmake --install "$tree"
      test -x "$tree/staging/usr/bin/packet-filter"
    else
      ctest --test-dir "$tree" --output-on-failure --no-tests=error -j 4
    fi
  done
}

# linux ARCH: the program, every test and the .deb for ARCH, under its emulator (none for i386
# on amd64, which runs it natively).
run_linux() {
  local emulator
  PACKET_FILTER_ARCH=$1 workflow linux-cross
  emulator=$(sed -n 's/^PACKET_FILTER_EMULATOR:INTERNAL=//p' "build/linux-$1/CMakeCache.txt")
  bash tests/package_test.sh ${emulator:+--emulator "$emulator"} "build/linux-$1/packet-filter_"*"_$1.deb"
}

run_windows() {
  workflow windows-x86
  bash tests/package_test.sh build/windows-x86/packet-filter-*-win32.zip
}

run_web() {
  workflow web
  bash tests/package_test.sh build/web/packet-filter-*-web.zip
}

# Against the console program of the test tree.
run_web_bench() {
  /usr/bin/python3 bench/web_page.py --quick build/web/web/page build/test/packet-filter
}

# The list, in the order their outcomes are printed and they start, the longest first:
#   job NAME "NAME..." DESCRIPTION COMMAND...: NAME runs COMMAND once the configurations named
#   before it have passed.
names=()
declare -A after description run_of state started took
job() {
  names+=("$1") after[$1]=$2 description[$1]=$3 state[$1]=waiting
  run_of[$1]="${*:4}"
}

if available "the reproducibility check" "reprotest faketime diffoscope-minimal locales-all" \
    reprotest faketime i686-w64-mingw32-g++-win32 em++ "${cross_compilers[@]}"; then
  job reproducible "" "a release built twice, the second time in another build environment, gives the same bytes" run_reproducible
fi
if available "the web page" "emscripten node-acorn chromium chromium-driver python3-selenium firefox-esr python3-websockets webkit2gtk-driver xvfb" \
    em++ chromium chromedriver firefox-esr WebKitWebDriver Xvfb; then
  job web "" "the core in WebAssembly, tested in Chromium, Firefox and WebKit, then the .zip" run_web
fi
if available "the Windows build" "g++-mingw-w64-i686 wine wine32:i386" \
    i686-w64-mingw32-g++-win32 i686-w64-mingw32-g++-posix wine wineserver; then
  job windows "" "32-bit Windows build under Wine: unit and end-to-end tests, then the .zip" run_windows
fi
if available "the builds for other architectures" "qemu-user-static and the g++ cross compilers" \
    "${emulators[@]}" "${cross_compilers[@]}"; then
  for arch in "${arch_names[@]}"; do
    job "linux-$arch" "" "Linux on $arch: unit, end-to-end, fault and large-input tests, then the .deb" run_linux "$arch"
  done
fi
job test "" "Linux build: unit, end-to-end and fault tests" run_test
if available "fuzzing" "clang libclang-rt-14-dev" clang++; then
  job fuzz "" "fuzz targets: seeds, then ${FUZZ_SECONDS:-60} s each" run_fuzz
  if available "static analysis" "clang-format clang-tidy cppcheck shellcheck" \
      clang-format clang-tidy cppcheck shellcheck; then
    job lint "test fuzz" "static analysis" run_lint
  fi
fi
job sanitize "" "Linux build under AddressSanitizer and UndefinedBehaviorSanitizer" run_sanitize
if available "the unoptimised build" "clang libclang-rt-14-dev" clang++; then
  job debug "" "unoptimised clang build under AddressSanitizer, with padding between members" run_debug
fi
if available "the valgrind run" valgrind valgrind; then
  job valgrind "" "end-to-end tests under valgrind" run_valgrind
fi
if available "the package checks" "lintian dpkg-dev man-db" lintian dpkg-deb man; then
  job package "" "Debian package, built under umask 077: build, lintian, unpack, run the installed program" run_package
fi
job packager "" "plain CMake as a packager runs it: without hardening, without GoogleTest, without tests" run_packager
job demo "" "the README's first command: both programs and their manual pages, run on the examples" run_demo
if available "the benchmark" "hyperfine valgrind time libbenchmark-dev" hyperfine valgrind /usr/bin/time; then
  job bench "" "benchmark, quick mode (figures only, nothing asserted)" run_bench
fi
if [ -n "${state[web]:-}" ]; then
  job web-bench "web test" "web page benchmark, quick mode (figures only, nothing asserted)" run_web_bench
fi

# clock SECONDS: as minutes and seconds.
clock() { echo "$(($1 / 60)) min $(($1 % 60)) s"; }

echo "== ${#names[@]} configurations, up to $slots at once, $CMAKE_BUILD_PARALLEL_LEVEL build jobs each; logs in $logs/"
declare -A name_of
running=0
while :; do
  # Start what may start: a configuration whose predecessors have passed, or skip it when one
  # of them has not.
  for name in "${names[@]}"; do
    [ "${state[$name]}" = waiting ] || continue
    ready=1
    for before in ${after[$name]}; do
      case "${state[$before]:-missing}" in
        passed) ;;
        failed | skipped | missing) state[$name]=skipped ready=0; break ;;
        *) ready=0 ;;
      esac
    done
    if [ "$ready" = 1 ] && [ "$running" -lt "$slots" ]; then
      # shellcheck disable=SC2086  # the command is words without spaces of their own
      (set -e; echo "== $name: ${description[$name]}"; ${run_of[$name]}) > "$logs/$name.log" 2>&1 < /dev/null &
      name_of[$!]=$name state[$name]=running started[$name]=$SECONDS
      running=$((running + 1))
    fi
  done
  [ "$running" -gt 0 ] || break
  status=0
  wait -n -p finished || status=$?
  name=${name_of[$finished]}
  running=$((running - 1))
  took[$name]=$((SECONDS - started[$name]))
  if [ "$status" = 0 ]; then state[$name]=passed; else state[$name]=failed; fi
  echo "[$(clock "$SECONDS")] $name ${state[$name]} in $(clock "${took[$name]}")"
done

# The outcomes, in the list's order, then the end of each failed log.
echo "== outcomes"
for name in "${names[@]}"; do
  printf '%-16s %-8s %-14s %s\n' "$name" "${state[$name]}" "${took[$name]:+$(clock "${took[$name]}")}" "${description[$name]}"
done
failed=0
for name in "${names[@]}"; do
  if [ "${state[$name]}" != passed ]; then
    failed=1
    if [ -f "$logs/$name.log" ]; then
      echo "== the end of $logs/$name.log"
      tail -n 200 "$logs/$name.log"
    fi
  fi
done

# Last, where a short view of the run ends, the lines of the failed logs that name a failure:
# unittest's tests, Python's exceptions (with a message or without, as a bare TimeoutError), and
# GoogleTest's tests.
for name in "${names[@]}"; do
  if [ "${state[$name]}" = failed ] && [ -f "$logs/$name.log" ]; then
    echo "== what failed in $name"
    { grep -E '^(FAIL|ERROR): |^[A-Za-z_.]*(Error|Exception)(: |$)|\[  FAILED  \] [A-Za-z]' \
        "$logs/$name.log" || true; } | tail -n 12 | cut -c 1-300
  fi
done

# One closing line for the whole run: the tests that CTest ran, in every configuration.
counts=$(cat "$logs"/*.log | sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' |
  awk '{ failed += $1; passed += $2 - $1 } END { print passed + 0, failed + 0 }')
echo "== done in $(clock "$SECONDS")"
echo "tests: ${counts% *} passed, ${counts#* } failed"
exit "$failed"
