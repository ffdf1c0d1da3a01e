#!/usr/bin/env bash
# Checks the manual page: groff finds nothing to warn about, and its EXAMPLE holds true. The
# blocks after the comments ".\" example: configuration", "... packets" and "... report" are
# taken out of the page; the program is run on the first two, and its report must end with the
# third.
#   manpage_test.sh [--emulator EMULATOR] PROGRAM MANPAGE      (see harness.sh)
set -euo pipefail
source "$(dirname "$0")/harness.sh"
use_program "$1"
page=$2

warnings=$(groff -ww -z -man "$page" 2>&1)
[ -z "$warnings" ] || { echo "groff warns about $page:"; echo "$warnings"; exit 1; }

# example NAME: the lines between .EX and .EE after the "example: NAME" comment, without
# requests, with the escapes the page uses turned back into characters.
example() {
  awk -v name="$1" '
    $0 == ".\\\" example: " name { found = 1; next }
    found && $0 == ".EX" { inside = 1; next }
    inside && $0 == ".EE" { exit }
    inside && !/^\./ { print }
  ' "$page" | sed -e 's/\\e/\\/g' -e "s/\\\\(aq/'/g" -e 's/\\-/-/g'
}
example configuration > "$(input_path kivconfg.txt)"
example packets > "$(input_path kivinput.txt)"
example report > "$work/expected"
for file in "$(input_path kivconfg.txt)" "$(input_path kivinput.txt)" "$work/expected"; do
  [ -s "$file" ] || { echo "no example block for $(basename "$file") in $page"; exit 1; }
done

(cd "$work" && "${run[@]}" < /dev/null > report)
size=$(wc -c < "$work/expected")
if ! tail -c "$size" "$work/report" | cmp -s - "$work/expected"; then
  echo "the report does not end as the page shows:"
  diff <(cat -A "$work/expected") <(tail -n "$(wc -l < "$work/expected")" "$work/report" | cat -A) || true
  exit 1
fi
