#!/bin/sh
# Prints a manual page: its frame as CMake configured it (doc/NAME.1.in), in which the line
# '.\" README' stands for what the user's README for Linux (doc/README.in, as CMake configured
# it, through user-readme.sh) says before its first section, and each line '.\" README HEADING'
# for the text of the README's section of that heading; both are written in roff. So the frame
# puts the README's sections where the page's own conventional ones want them. A line indented by
# two spaces or more, with those that follow it (blank ones among them), is shown as it stands,
# in a block of its own; other lines are filled into paragraphs. Backslashes, hyphens and
# apostrophes are written so that every command in the page can be copied as it is shown. A
# heading that the README does not have fails.
#   manual-page.sh CONFIGURED_PAGE CONFIGURED_README
set -eu
sh "$(dirname "$0")/user-readme.sh" "$2" linux | awk '
  function roff(s) {
    gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s); gsub(/'\''/, "\\(aq", s); gsub(/`/, "\\(ga", s)
    return s ~ /^\./ ? "\\&" s : s
  }
  # The README lines from a up to b (not included), in roff.
  function text(a, b,   n, fresh) {
    fresh = 1  # nothing written yet
    n = a
    while (n < b) {
      if (line[n] == "") {
        ++n
      } else if (line[n] ~ /^  /) {
        if (!fresh) print ".PP"
        print ".RS\n.EX"
        while (n < b && (line[n] ~ /^  / || (line[n] == "" && n + 1 < b && line[n + 1] ~ /^  /))) {
          print line[n] == "" ? "\\&" : roff(substr(line[n], 3))
          ++n
        }
        print ".EE\n.RE"
        fresh = 0
      } else {
        if (!fresh) print ".PP"
        while (n < b && line[n] != "" && line[n] !~ /^  /) {
          print roff(line[n])
          ++n
        }
        fresh = 0
      }
    }
  }
  # The README, then the frame (named by the command line below).
  NR == FNR { line[++lines] = $0; next }
  !split_up {
    # Where each section starts and ends; the title, if any, is not part of what comes first.
    intro_start = line[2] ~ /^=+$/ ? 3 : 1
    intro_end = lines + 1
    for (n = 1; n < lines; ++n) {
      if (line[n] != "" && line[n + 1] ~ /^-+$/) {
        if (intro_end > lines) intro_end = n
        if (heading != "") end[heading] = n
        heading = line[n]
        start[heading] = n + 2
      }
    }
    if (heading != "") end[heading] = lines + 1
    split_up = 1
  }
  $0 == ".\\\" README" { text(intro_start, intro_end); next }
  /^\.\\" README / {
    heading = substr($0, 12)
    if (!(heading in start)) {
      print "manual-page.sh: the README has no section \"" heading "\"" > "/dev/stderr"
      exit 1
    }
    text(start[heading], end[heading])
    next
  }
  { print }
' - "$1"
