#!/usr/bin/env bash
# Checks the manual pages, which are made from the user's README: groff finds nothing to warn
# about in either, each has the sections that man-pages(7) asks for, and their examples hold true
# for the example files. In packet-filter(1), the block after "For example, a configuration
# file:" must hold the tokens of EXAMPLES_DIR/kivconfg.txt, and the block after "For the examples
# the last section is:" must be how the report that the program prints for EXAMPLES_DIR ends, its
# tabs shown as spaces to the next multiple of eight. In packet-filter-check(1), the block after
# the line that names examples/expected.txt must be that file, all of whose expectations hold,
# and the grades of the class in EXAMPLES_DIR/class must be those that the page shows.
#   manpage_test.sh [--emulator EMULATOR] PROGRAM CHECKER PAGES_DIR EXAMPLES_DIR  (see harness.sh)
# PAGES_DIR holds packet-filter.1 and packet-filter-check.1.
set -euo pipefail
source "$(dirname "$0")/harness.sh"
checker=$2 pages=$3 examples=$4

failed=0
for page in "$pages/packet-filter.1" "$pages/packet-filter-check.1"; do
  warnings=$(groff -ww -z -man "$page" 2>&1)
  [ -z "$warnings" ] || { echo "groff warns about $page:"; echo "$warnings"; failed=1; }
  sections=$(sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$page" |
    grep -xE 'NAME|SYNOPSIS|DESCRIPTION|OPTIONS|EXIT STATUS|FILES|EXAMPLES|SEE ALSO' | paste -sd,)
  want=NAME,SYNOPSIS,DESCRIPTION,'EXIT STATUS',FILES,EXAMPLES,'SEE ALSO'
  [ "${page##*/}" = packet-filter.1 ] || want=NAME,SYNOPSIS,DESCRIPTION,OPTIONS,'EXIT STATUS',FILES,EXAMPLES,'SEE ALSO'
  [ "$sections" = "$want" ] || { echo "$page has the sections $sections, not $want"; failed=1; }
done
page=$pages/packet-filter.1

# block TEXT: the lines of the .EX block after the line TEXT, with the page's escapes turned back
# into characters and no spaces at their ends.
block() {
  awk -v text="$1" '
    $0 == text { found = 1; next }
    found && $0 == ".EX" { inside = 1; next }
    inside && $0 == ".EE" { exit }
    inside { print }
  ' "$page" | sed -e 's/\\&//g' -e 's/\\e/\\/g' -e "s/\\\\(aq/'/g" -e 's/\\-/-/g' -e 's/ *$//'
}
# tokens: the words of standard input, one a line.
tokens() { tr -s '[:space:]' '\n' | sed '/^$/d'; }

config=$(block 'For example, a configuration file:')
if [ -z "$config" ] || [ "$(tokens <<< "$config")" != "$(tokens < "$examples/kivconfg.txt")" ]; then
  echo "the page's example configuration is not $examples/kivconfg.txt:"
  echo "$config"
  failed=1
fi

shown=$(block 'For the examples the last section is:')
use_program "$1"
lay_out_inputs "$examples"
(cd "$work" && "${run[@]}" < /dev/null > report)
lines=$(wc -l <<< "$shown")
printed=$(tail -n "$lines" "$work/report" | expand | sed 's/ *$//')
if [ -z "$shown" ] || [ "$shown" != "$printed" ]; then
  echo "the report for $examples does not end as the page shows:"
  diff <(echo "$shown") <(echo "$printed") || true
  failed=1
fi

page=$pages/packet-filter-check.1
expectations=$(block 'expectations, examples/expected.txt, all hold for the example rules:')
if [ "$expectations" != "$(cat "$examples/expected.txt")" ]; then
  echo "the page's example expectations are not $examples/expected.txt:"
  diff <(echo "$expectations") "$examples/expected.txt" || true
  failed=1
fi
use_program "$checker"
held=$("${run[@]}" "$examples/kivconfg.txt" "$examples/expected.txt") || true
[ "$held" = "4 of 4 expectations hold" ] || { echo "the example expectations: $held"; failed=1; }
# The class's grades, after the block's command and the blank line below it.
grades=$(block 'submission of each outcome (eve handed in a folder):' | tail -n +4)
printed=$(cd "$examples/class" && "${run[@]}" --grade reference.txt expected.txt submissions/* 2> /dev/null) ||
  true
if [ -z "$grades" ] || [ "$grades" != "$(tr -d '\r' <<< "$printed")" ]; then
  echo "the grades of $examples/class are not as the page shows:"
  diff <(echo "$grades") <(echo "$printed") || true
  failed=1
fi
exit "$failed"
