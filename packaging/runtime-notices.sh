#!/bin/sh
# Prints, as plain text, the notices of a runtime that COMPILER links into the program, taken
# from the copyright file that Debian installed with that runtime, so that they are those of the
# very version linked:
#   runtime-notices.sh COMPILER gcc        the GNU C++ runtime (libstdc++, libgcc, libssp): GCC's
#                                          copyright, the GPL-3+ under which it is, the list of
#                                          the runtime libraries and the GCC Runtime Library
#                                          Exception 3.1 that lets them be linked into any program
#   runtime-notices.sh COMPILER mingw-w64  the mingw-w64 runtime: its copyright notice, the
#                                          ZPL-2.1 conditions and disclaimer
# The first line is a heading that names the runtime, its version and the Debian package it came
# from. Fails when the file cannot be found or no longer holds what is taken from it.
set -eu
export LC_ALL=C  # the tools' messages in the words that the patterns below look for
compiler=$1 kind=$2

case "$kind" in
  gcc) library=libstdc++.a ;;
  mingw-w64) library=libmingwex.a ;;
  *) echo "runtime-notices.sh: unknown runtime $kind" >&2; exit 2 ;;
esac
path=$(readlink -f "$("$compiler" -print-file-name="$library")")
package=$(dpkg -S "$path" | sed 's/[:,].*//')
version=$(dpkg-query -W -f '${Version}' "$package")
copyright=/usr/share/doc/$package/copyright
[ -f "$copyright" ] || { echo "runtime-notices.sh: no $copyright" >&2; exit 1; }

case "$kind" in
  gcc)
    printf 'The GNU C++ runtime of GCC (Debian package %s %s)\n\n' "$package" "$version"
    # Paragraph by paragraph: from GCC's copyright up to the first library with terms of its own,
    # less the paragraph that says where a Debian system keeps the GPL; then the exception, up to
    # the end of its last section.
    notices=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /^GCC is Copyright/ { part = 1 }
      /^The libbacktrace library/ { part = 0 }
      /^GCC RUNTIME LIBRARY EXCEPTION/ { part = 2 }
      part == 1 && !/^On Debian GNU\/Linux systems/ { print }
      part == 2 { print; if (last) part = 0; if (/^2\. No Weakening/) last = 1 }' "$copyright")
    expected="GCC is Copyright*GCC RUNTIME LIBRARY EXCEPTION*2. No Weakening of GCC Copyleft.*"
    ;;
  mingw-w64)
    printf 'The mingw-w64 runtime (Debian package %s %s)\n\n' "$package" "$version"
    # The paragraph for every file but those named later: its copyright line, then its licence
    # text, which the file indents by one space and in which " ." stands for an empty line.
    notices=$(awk '
      /^Files: \*$/ { part = 1; next }
      part && /^$/ { exit }
      part && /^Copyright: / { sub(/^Copyright: /, "Copyright (c) "); print; print ""; next }
      part && /^License: / { next }
      part { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }' "$copyright")
    expected="Copyright (c) *Redistribution and use*Disclaimer*POSSIBILITY OF SUCH DAMAGE.*"
    ;;
esac
# shellcheck disable=SC2254  # the pattern is meant to be one
case "$notices" in
  $expected) printf '%s\n' "$notices" ;;
  *) echo "runtime-notices.sh: $copyright does not hold the $kind notices as expected" >&2; exit 1 ;;
esac
