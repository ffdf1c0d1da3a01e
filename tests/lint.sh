#!/usr/bin/env bash
# Static analysis: clang-format, clang-tidy (with .clang-tidy) and cppcheck over every source
# file, and shellcheck over every shell script. Needs a configured build tree with
# compile_commands.json for the program and tests (the "test" preset writes one) and one for the
# fuzz targets (the "fuzz" preset).
#   tests/lint.sh [TEST_BUILD_DIR [FUZZ_BUILD_DIR]]      (defaults: build/test, build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
test_build=${1:-build/test} fuzz_build=${2:-build/fuzz}

sources=(src/*.h src/*.cpp expect/*.h expect/*.cpp tests/*.h tests/*.cpp fuzz/*.h fuzz/*.cpp
  web/core/*.h web/core/*.cpp)
echo "clang-format: ${#sources[@]} files"
clang-format --dry-run -Werror "${sources[@]}"

# All input and output goes through <cstdio>: the iostreams' start-up alone costs more than a run.
echo "no iostreams in src/ and expect/"
if grep -nE '^#include <(iostream|istream|ostream|fstream|sstream|locale)>' src/* expect/*; then
  echo "src/ and expect/ must do their input and output through <cstdio>"
  exit 1
fi

# The web page's scripts parse (node, which emscripten brings): its modules as modules, the
# old browser's check and the scripts that the tests load as classic scripts; and so do the
# Python scripts that test and measure it.
echo "scripts of the web page"
for script in web/protocol.js web/page/*.js web/page/views/*.js web/core/worker.js; do
  if [ "$script" = web/page/browser_floor.js ]; then
    node --check "$script"
  else
    node --input-type=module --check < "$script" || { echo "in $script"; exit 1; }
  fi
done
for script in tests/*.js bench/*.js; do node --check "$script"; done
# The cores call their worker through the hooks of web/core/core_hooks.txt alone.
echo "the cores' hooks"
hooks=$(grep -E '^[a-z_]+$' web/core/core_hooks.txt | sort)
called=$(grep -ohE 'Module\["[a-z_]+"\]\(' web/core/*.cpp | sed -E 's/Module\["([a-z_]+)"\]\(/\1/' | sort -u)
if [ "$hooks" != "$called" ]; then
  echo "web/core/*.cpp call the hooks"; echo "$called"; echo "where web/core/core_hooks.txt names"
  echo "$hooks"
  exit 1
fi
for script in tests/*.py bench/*.py; do
  /usr/bin/python3 -c "import ast, sys; ast.parse(open(sys.argv[1]).read())" "$script"
done

# Every shell script: those that start with a shell's #! line, and those that are only sourced,
# which name their shell in a shellcheck directive. .shellcheckrc lets it follow what they source.
mapfile -t scripts < <(grep -rlE --exclude-dir=.git --exclude-dir=build \
  '^(#!/(usr/)?bin/(env )?(ba)?sh|# shellcheck shell=)' . | sort)
echo "shellcheck: ${#scripts[@]} scripts"
shellcheck -x "${scripts[@]}"

echo "clang-tidy"
# tidy ARGUMENT...: clang-tidy, without the count of the warnings it generated in the system's
# headers and left unshown, which is no finding; its exit status is kept.
# The headers it looks into are this project's src/ and expect/ alone, by their absolute path: the
# HeaderFilterRegex of .clang-tidy, 'src/', would also take in every header of a checkout that
# lies under a directory named src.
header_filter="^$(pwd | sed 's/[][\.*^$+?(){}|]/\\&/g')/(src|expect)/"
tidy() {
  clang-tidy --quiet --header-filter="$header_filter" "$@" 2>&1 |
    { grep -vE '^[0-9]+ warnings? generated\.$' || true; }
}
# It reads the flags of a GCC build, and clang 14 refuses GCC's zeroed automatic variables
# without an opt-in: the flag after them turns them off again, which no check looks at.
tidy -p "$test_build" --extra-arg=-ftrivial-auto-var-init=uninitialized src/*.cpp expect/*.cpp \
  tests/*.cpp
tidy -p "$fuzz_build" fuzz/*.cpp

echo "cppcheck"
cppcheck --enable=warning,style,performance,portability --std=c++17 --language=c++ \
  --library=googletest --inline-suppr --error-exitcode=1 --quiet -I src -I expect src expect tests \
  fuzz
