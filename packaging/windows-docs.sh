#!/bin/sh
# Writes the text files of the Windows .zip, each with CR LF line ends and a .txt name, as
# Windows' own programs (Notepad among them) expect them:
#   OUT_DIR/README.txt        from README.md: its title, its first paragraph and its section
#                             "On Windows", as plain text
#   OUT_DIR/LICENSE.txt       LICENSE
#   OUT_DIR/THIRD-PARTY-NOTICES.txt  the notices of the runtimes that COMPILER links into the
#                             exe: mingw-w64's and the GNU C++ runtime's
#   OUT_DIR/examples/*.txt    the examples, report.txt among them: what the exe prints for the
#                             other two, byte for byte
#   windows-docs.sh SOURCE_DIR COMPILER OUT_DIR
set -eu
source_dir=$1 compiler=$2 out=$3
mkdir -p "$out/examples"

crlf() { sed 's/\r*$/\r/' "$@"; }

# Markdown to plain text: headings underlined, code fences dropped (their lines stay, indented),
# and the marks for code and bold taken out.
awk '
  function underline(text, mark,   line) {
    line = text; gsub(/./, mark, line); print text; print line
  }
  NR == 1 && /^# / { underline(substr($0, 3), "="); print ""; state = "intro"; next }
  state == "intro" && /^$/ && seen { print ""; state = "skip"; next }
  state == "intro" { if ($0 != "") { seen = 1; gsub(/`/, ""); print } next }
  /^## / { state = ($0 == "## On Windows") ? "section" : "skip"
           if (state == "section") underline(substr($0, 4), "-"); next }
  state == "section" && /^ *```/ { next }
  state == "section" {
    gsub(/`/, ""); gsub(/\*\*/, ""); print
  }
' "$source_dir/README.md" | crlf > "$out/README.txt"

crlf "$source_dir/LICENSE" > "$out/LICENSE.txt"
{
  printf 'Third-party notices\n===================\n\n'
  printf 'packet-filter.exe is the program'"'"'s own code, under the licence in LICENSE.txt, with two\n'
  printf 'runtimes linked in that the compiler adds to the programs it builds. Their notices follow,\n'
  printf 'as the toolchain that built this exe carries them.\n\n\n'
  sh "$source_dir/packaging/runtime-notices.sh" "$compiler" mingw-w64
  printf '\n\n'
  sh "$source_dir/packaging/runtime-notices.sh" "$compiler" gcc
  printf '\nThe GNU General Public License, version 3: https://www.gnu.org/licenses/gpl-3.0.txt\n'
} | crlf > "$out/THIRD-PARTY-NOTICES.txt"
for name in kivconfg.txt kivinput.txt report.txt; do
  crlf "$source_dir/examples/$name" > "$out/examples/$name"
done
