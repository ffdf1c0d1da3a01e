#!/bin/sh
# Writes the text files of the Windows .zip, each with CR LF line ends and a .txt name, as
# Windows' own programs (Notepad among them) expect them:
#   OUT_DIR/README.txt        the user's README (doc/README.in, as CMake configured it), for
#                             Windows
#   OUT_DIR/LICENSE.txt       LICENSE
#   OUT_DIR/THIRD-PARTY-NOTICES.txt  the notices of the third-party code that the exes' link
#                             maps, MAP, show linked into them: the GNU C++ runtime's and
#                             mingw-w64's (packaging/runtime-notices.sh)
#   OUT_DIR/examples/NAME     each example NAME (a path below examples/), report.txt among them:
#                             what the exe prints for kivconfg.txt and kivinput.txt, byte for
#                             byte
#   windows-docs.sh SOURCE_DIR CONFIGURED_README MAP OUT_DIR NAME...
set -eu
source_dir=$1 readme=$2 map=$3 out=$4
shift 4
mkdir -p "$out/examples"

crlf() { sed 's/\r*$/\r/' "$@"; }

sh "$source_dir/packaging/user-readme.sh" "$readme" windows | crlf > "$out/README.txt"
crlf "$source_dir/LICENSE" > "$out/LICENSE.txt"
notices=$(sh "$source_dir/packaging/runtime-notices.sh" text "$map")
{
  printf 'Third-party notices\n===================\n\n'
  printf 'packet-filter.exe and packet-filter-check.exe are the project'"'"'s own code, under the\n'
  printf 'licence in LICENSE.txt, with the runtimes linked in that the compiler adds to the programs\n'
  printf 'it builds. Their notices follow, as the toolchain that built these exes carries them.\n\n\n'
  printf '%s\n' "$notices"
  printf '\nThe GNU General Public License, version 3: https://www.gnu.org/licenses/gpl-3.0.txt\n'
} | crlf > "$out/THIRD-PARTY-NOTICES.txt"
for name in "$@"; do
  mkdir -p "$(dirname "$out/examples/$name")"
  crlf "$source_dir/examples/$name" > "$out/examples/$name"
done
