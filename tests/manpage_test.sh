#!/usr/bin/env bash
# Checks the manual page, which is made from the user's README: groff finds nothing to warn
# about, and its examples hold true for the example files. The block after "For example, a
# configuration file:" must hold the tokens of EXAMPLES_DIR/kivconfg.txt, and the block after
# "For the examples the last section is:" must be how the report that the program prints for
# EXAMPLES_DIR ends, its tabs shown as spaces to the next multiple of eight.
#   manpage_test.sh [--emulator EMULATOR] PROGRAM MANPAGE EXAMPLES_DIR      (see harness.sh)
set -euo pipefail
source "$(dirname "$0")/harness.sh"
use_program "$1"
page=$2 examples=$3

warnings=$(groff -ww -z -man "$page" 2>&1)
[ -z "$warnings" ] || { echo "groff warns about $page:"; echo "$warnings"; exit 1; }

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

failed=0
config=$(block 'For example, a configuration file:')
if [ -z "$config" ] || [ "$(tokens <<< "$config")" != "$(tokens < "$examples/kivconfg.txt")" ]; then
  echo "the page's example configuration is not $examples/kivconfg.txt:"
  echo "$config"
  failed=1
fi

shown=$(block 'For the examples the last section is:')
lay_out_inputs "$examples"
(cd "$work" && "${run[@]}" < /dev/null > report)
lines=$(wc -l <<< "$shown")
printed=$(tail -n "$lines" "$work/report" | expand | sed 's/ *$//')
if [ -z "$shown" ] || [ "$shown" != "$printed" ]; then
  echo "the report for $examples does not end as the page shows:"
  diff <(echo "$shown") <(echo "$printed") || true
  failed=1
fi
exit "$failed"
