#!/bin/sh
# Writes the documentation files of the Linux install, from the project's own:
#   OUT_DIR/README           the user's README (doc/README.in, as CMake configured it), for Linux
#   OUT_DIR/README.gz        the same, compressed, for the Debian package
#   OUT_DIR/copyright        LICENSE in Debian's machine-readable copyright format, and the
#                            notices of the third-party code that the programs' link maps, MAP,
#                            show linked into them (packaging/runtime-notices.sh)
#   OUT_DIR/changelog.gz     CHANGELOG.md in Debian's changelog format
#   OUT_DIR/NAME.1.gz        each manual page, MAN_PAGE, NAME.1
# The .gz files are compressed as Debian wants them, with gzip -9n (no name, no time stamp), so
# that they are the same bytes at every build.
#   debian-docs.sh SOURCE_DIR CONFIGURED_README MAINTAINER MAP OUT_DIR MAN_PAGE...
set -eu
source_dir=$1 readme=$2 maintainer=$3 map=$4 out=$5
shift 5
mkdir -p "$out"

# Text as the body of a field: each line indented by one space, each blank line written as " .".
field_body() { sed 's/^$/./; s/^/ /'; }

# The C++ runtime is the one notice that the Linux programs ask for; a new one needs a paragraph
# of its own below.
notices=$(sh "$source_dir/packaging/runtime-notices.sh" notices "$map")
if [ "$notices" != gcc ]; then
  echo "debian-docs.sh: the program asks for the notices '$notices'; only gcc has a paragraph" >&2
  exit 1
fi
runtime=$(sh "$source_dir/packaging/runtime-notices.sh" text "$map" gcc)

# The licence: the copyright line, then the text after it. Then the C++ runtime that the programs
# have linked in: its heading as a comment, the years and holder of its copyright, and the rest of
# its notices, with where a Debian system keeps the GPL.
{
  printf 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n'
  printf 'Upstream-Name: packet-filter\n\n'
  printf 'Files: *\n'
  sed -n 's/^Copyright (c) /Copyright: /p' "$source_dir/LICENSE"
  printf 'Comment: The MIT License, which Debian calls the Expat License.\n'
  printf 'License: Expat\n'
  sed '1,/^Copyright/d' "$source_dir/LICENSE" | sed '1{/^$/d}' | field_body
  printf '\nFiles: libgcc/* libstdc++-v3/*\n'
  printf '%s\n' "$runtime" | sed -n '/^GCC is Copyright/,/^$/p' | tr '\n' ' ' |
    sed 's/^GCC is Copyright (C) /Copyright: /; s/ *$/\n/'
  printf 'License: GPL-3+ with GCC-exception-3.1\n'
  {
    printf '%s\n' "$runtime" | sed '1,/^GCC is Copyright/d' | sed '1,/^$/d' |
      sed '/^GCC RUNTIME LIBRARY EXCEPTION$/,$d'
    printf 'On Debian systems, the complete text of the GNU General Public License\n'
    printf 'version 3 can be found in "/usr/share/common-licenses/GPL-3".\n\n'
    printf '%s\n' "$runtime" | sed -n '/^GCC RUNTIME LIBRARY EXCEPTION$/,$p'
  } | field_body
  printf 'Comment: %s, linked into /usr/bin/packet-filter and /usr/bin/packet-filter-check.\n' \
    "$(printf '%s\n' "$runtime" | head -n 1)"
} > "$out/copyright"

# One changelog entry for each "## VERSION - YYYY-MM-DD" heading, each "- " item a "  * " item,
# signed with the release's date in the form Debian wants (RFC 2822).
awk -v maintainer="$maintainer" '
  function rfc2822(date,   part, year, month, day, shift, names, months, y) {
    split(date, part, "-")
    year = part[1] + 0; month = part[2] + 0; day = part[3] + 0
    split("0 3 2 5 0 3 5 1 4 6 2 4", shift, " ")  # the day of the week, by Sakamoto
    y = month < 3 ? year - 1 : year
    split("Sun Mon Tue Wed Thu Fri Sat", names, " ")
    split("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec", months, " ")
    return sprintf("%s, %02d %s %d 00:00:00 +0000",
                   names[(y + int(y / 4) - int(y / 100) + int(y / 400) + shift[month] + day) % 7 + 1],
                   day, months[month], year)
  }
  function close_entry() {
    if (version != "") printf "\n -- %s  %s\n", maintainer, rfc2822(date)
  }
  /^## / {
    close_entry()
    version = $2; date = $4
    printf "%spacket-filter (%s) unstable; urgency=medium\n\n", (version_seen ? "\n" : ""), version
    version_seen = 1
    next
  }
  version != "" && /^- / { printf "  * %s\n", substr($0, 3); next }
  version != "" && /^  [^ ]/ { printf "    %s\n", substr($0, 3); next }
  END { close_entry() }
' "$source_dir/CHANGELOG.md" > "$out/changelog"
gzip -9n -f "$out/changelog"

for man_page in "$@"; do gzip -9n -c "$man_page" > "$out/$(basename "$man_page").gz"; done
sh "$source_dir/packaging/user-readme.sh" "$readme" linux > "$out/README"
gzip -9n -c "$out/README" > "$out/README.gz"
