#!/bin/sh
# Prints the manual page: the page as CMake configured it (doc/packet-filter.1.in), with the
# user's README for Linux (doc/README.in, as CMake configured it, through user-readme.sh) in
# roff in place of its line '.\" README'. The README's title is left out; what stands before its
# first section is the DESCRIPTION, and each heading underlined with "-" starts a section of that
# name in capitals. A line indented by two spaces or more, with those that follow it (blank ones
# among them), is shown as it stands, in a block of its own; other lines are filled into
# paragraphs. Backslashes, hyphens and apostrophes are written so that every command in the page
# can be copied as it is shown.
#   manual-page.sh CONFIGURED_PAGE CONFIGURED_README
set -eu
readme=$(sh "$(dirname "$0")/user-readme.sh" "$2" linux | awk '
  function roff(s) {
    gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s); gsub(/'\''/, "\\(aq", s); gsub(/`/, "\\(ga", s)
    return s ~ /^\./ ? "\\&" s : s
  }
  { line[NR] = $0 }
  END {
    n = 1
    if (line[2] ~ /^=+$/) n = 3
    print ".SH DESCRIPTION"
    fresh = 1  # nothing written yet in this section
    while (n <= NR) {
      if (line[n] != "" && line[n + 1] ~ /^-+$/) {
        print ".SH \"" toupper(line[n]) "\""
        fresh = 1
        n += 2
      } else if (line[n] == "") {
        ++n
      } else if (line[n] ~ /^  /) {
        if (!fresh) print ".PP"
        print ".RS\n.EX"
        while (n <= NR && (line[n] ~ /^  / || (line[n] == "" && line[n + 1] ~ /^  /))) {
          print line[n] == "" ? "\\&" : roff(substr(line[n], 3))
          ++n
        }
        print ".EE\n.RE"
        fresh = 0
      } else {
        if (!fresh) print ".PP"
        while (n <= NR && line[n] != "" && line[n] !~ /^  / && line[n + 1] !~ /^-+$/) {
          print roff(line[n])
          ++n
        }
        fresh = 0
      }
    }
  }')
awk -v readme="$readme" '$0 == ".\\\" README" { print readme; next } { print }' "$1"
