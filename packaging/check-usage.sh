#!/bin/sh
# Prints the C++ header that holds USAGE, what packet-filter-check --help prints: the sections of
# the user's README (doc/README.in, as CMake configured it) that say its options, its exit status
# and how it is used, each with its heading, so that the help and the manual page say the same.
#   check-usage.sh CONFIGURED_README
set -eu
printf '%s\n' '// Made by packaging/check-usage.sh from the user'"'"'s README.' '#pragma once' '' \
  'inline constexpr const char* USAGE = R"usage(packet-filter-check: checks the rules of a packet-filter configuration against' \
  'what each packet is expected to get (packet-filter-check(1), README).' ''
sh "$(dirname "$0")/user-readme.sh" "$1" linux | awk '
  BEGIN {
    wanted["Options of packet-filter-check"]
    wanted["Exit status of packet-filter-check"]
    wanted["Grading a class"]
    wanted["Grading and guarding rules"]
  }
  { line[++lines] = $0 }
  END {
    for (n = 1; n <= lines; ++n) {
      if (line[n] != "" && line[n + 1] ~ /^-+$/) showing = line[n] in wanted
      if (showing) print line[n]
    }
  }' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
printf '%s\n' ')usage";'
