#!/bin/sh
# Tells, from a program's link map (ld -Map, or for the web page's core the list of what wasm-ld
# loaded, which --trace prints), what third-party code was linked into it and which
# notices that code asks for, by packaging/notices.txt, and prints those notices as plain text,
# taken from the copyright files that Debian installed with the very code that was linked:
#   runtime-notices.sh objects MAP       each third-party object linked, a line each: its notice,
#                                        its Debian package and the object (FILE or
#                                        ARCHIVE(MEMBER)); fails on one that no line of
#                                        notices.txt matches
#   runtime-notices.sh notices MAP       the notices asked for, a name a line, in notices.txt's
#                                        order, "none" left out
#   runtime-notices.sh text MAP [NOTICE] the text of each notice asked for (or of NOTICE alone):
#                                        a heading that names it and the Debian packages, with
#                                        their versions, of the code that asked for it, then the
#                                        notice
#   runtime-notices.sh built-using MAP   the source packages and versions of the C++ runtime
#                                        linked in, as Debian's Built-Using field wants them:
#                                        "gcc-12 (= 12.2.0-14)"
# Fails when a copyright file cannot be found or no longer holds what is taken from it.
set -eu
export LC_ALL=C  # the tools' messages in the words that the patterns below look for
here=$(cd "$(dirname "$0")" && pwd)
command=$1 map=$2 only=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The third-party objects of the map, a line each: the object files it loaded and the archive
# members it took, by absolute path (the project's own are relative to the build tree). The
# linker writes its headings in the language of the build, so none is looked for: an archive
# member stands at the start of a line only in the list of those it took, and LOAD is a word of
# the linker's scripts, which no language changes.
linked() {
  awk '
    /^\/[^ \t]*\.a\([^)]*\)/ { sub(/\).*/, ")"); print; next }
    /^LOAD \// && $2 !~ /\.(a|so[.0-9]*)$/ { print $2 }
  ' "$map" | LC_ALL=C sort -u
}

# The files that the objects are in, each with its Debian package, as "FILE PACKAGE": dpkg asked
# once for all of them, by the paths they really have.
packages() {
  sed 's/(.*//' "$work/linked" | LC_ALL=C sort -u | while read -r file; do
    printf '%s %s\n' "$file" "$(readlink -f "$file")"
  done > "$work/files"
  # shellcheck disable=SC2046  # one path a word: none has white space
  dpkg -S $(awk '{ print $2 }' "$work/files") | sed -E 's/^([^:, ]+)[^/]*(\/.*)$/\1 \2/' > "$work/owners"
  awk 'NR == FNR { owner[$2] = $1; next } { print $1, owner[$2] }' "$work/owners" "$work/files"
}

# Each object with the notice that notices.txt gives it, as "NOTICE PACKAGE OBJECT".
objects() {
  linked > "$work/linked"
  packages > "$work/packages"
  awk -v rules="$here/notices.txt" '
    function glob(pattern, text) {  # a shell pattern of *, ? and [...], as a regular expression
      gsub(/[.()+^$|{}]/, "\\\\&", pattern)
      gsub(/\*/, ".*", pattern); gsub(/\?/, ".", pattern)
      return text ~ ("^" pattern "$")
    }
    BEGIN {
      while ((getline line < rules) > 0) if (line !~ /^#/ && split(line, f) == 3) {
        n++; rule_package[n] = f[1]; rule_object[n] = f[2]; rule_notice[n] = f[3]
      }
    }
    FILENAME == ARGV[1] { package_of[$1] = $2; next }
    {
      file = $0; sub(/\(.*/, "", file)
      name = $0; sub(/.*\//, "", name)
      package = package_of[file]
      for (i = 1; i <= n; i++) {
        if (glob(rule_package[i], package) && glob(rule_object[i], name)) { print rule_notice[i], package, $0; next }
      }
      print "runtime-notices.sh: no line of packaging/notices.txt says what " $0 " of " package " asks for" > "/dev/stderr"
      failed = 1
    }
    END { exit failed }
  ' "$work/packages" "$work/linked"
}

# The objects once, so that a failure to place one ends the script.
listed=$(objects)

notices() {
  printf '%s\n' "$listed" | awk '
    NR == FNR { if (!/^#/ && NF == 3 && !seen[$3]++) order[++n] = $3; next }
    { asked[$1] = 1 }
    END { for (i = 1; i <= n; i++) if (order[i] != "none" && asked[order[i]]) print order[i] }
  ' "$here/notices.txt" -
}

# The packages that asked for NOTICE, a line each.
packages_of() { printf '%s\n' "$listed" | awk -v n="$1" '$1 == n { print $2 }' | LC_ALL=C sort -u; }

# starting PREFIX COPYRIGHT: the first paragraph of a machine-readable copyright file that starts
# with the line or lines PREFIX (in which \n ends a line): "Files: PATTERN" for the paragraph of
# those files, "Files:\n PATTERN" where the field has its patterns on lines of their own, as
# emscripten's copyright file has them, "License: NAME" for the stand-alone paragraph of a
# licence.
starting() {
  awk -v prefix="$1" 'BEGIN { RS = "" } index($0 "\n", prefix "\n") == 1 { print; exit }' "$2"
}

# field NAME: of the paragraph read, the lines that follow field NAME's own line: its text, which
# the file indents by one space and in which " ." stands for an empty line.
field() {
  awk -v name="$1:" '
    /^[A-Z][A-Za-z-]*:/ { in_field = $1 == name; next }
    in_field { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }'
}

# copyrights: of the paragraph read, each holder that its Copyright field names, on the field's
# own line or on those that follow it, as "Copyright (c) ...".
copyrights() {
  awk '/^[A-Z][A-Za-z-]*:/ { in_field = $1 == "Copyright:"; if (!in_field) next; sub(/^Copyright:/, "") }
    in_field && !/^ *$/ { sub(/^ +/, ""); gsub(/  +/, " "); print "Copyright (c) " $0 }'
}

# paragraph PREFIX COPYRIGHT: of the paragraph that starts with PREFIX, its copyright lines, a
# blank line and its licence's text.
paragraph() {
  starting "$1" "$2" > "$work/paragraph"
  copyrights < "$work/paragraph"
  echo
  field License < "$work/paragraph"
}

text() {
  notice=$1
  packages=$(packages_of "$notice")
  [ -n "$packages" ] || { echo "runtime-notices.sh: nothing linked asks for the notice $notice" >&2; exit 1; }
  # The notice as the first package has it, and every package with its version.
  copyright=/usr/share/doc/$(printf '%s\n' "$packages" | head -n 1)/copyright
  from=$(for package in $packages; do dpkg-query -W -f '${Package} ${Version}\n' "$package"; done |
    paste -sd ',' | sed 's/,/, /g')
  case "$packages" in *"
"*) from="Debian packages $from" ;; *) from="Debian package $from" ;; esac
  [ -f "$copyright" ] || { echo "runtime-notices.sh: no $copyright" >&2; exit 1; }
  case "$notice" in
    gcc)
      heading="The GNU C++ runtime of GCC"
      # Paragraph by paragraph: from GCC's copyright up to the first library with terms of its
      # own, less the paragraph that says where a Debian system keeps the GPL; then the
      # exception, up to the end of its last section.
      body=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
        /^GCC is Copyright/ { part = 1 }
        /^The libbacktrace library/ { part = 0 }
        /^GCC RUNTIME LIBRARY EXCEPTION/ { part = 2 }
        part == 1 && !/^On Debian GNU\/Linux systems/ { print }
        part == 2 { print; if (last) part = 0; if (/^2\. No Weakening/) last = 1 }' "$copyright")
      expected="GCC is Copyright*GCC RUNTIME LIBRARY EXCEPTION*2. No Weakening of GCC Copyleft.*"
      ;;
    mingw-w64)
      heading="The mingw-w64 runtime"
      body=$(paragraph 'Files: *' "$copyright")
      expected="Copyright (c) *Redistribution and use*Disclaimer*POSSIBILITY OF SUCH DAMAGE.*"
      ;;
    lucent)
      heading="The gdtoa code and mingw_pformat.c of the mingw-w64 runtime"
      body=$(paragraph 'Files: mingw-w64-crt/gdtoa/*' "$copyright")
      expected="Copyright (c) *Lucent*Permission to use*LUCENT DISCLAIMS ALL WARRANTIES*THIS SOFTWARE."
      ;;
    david-gay)
      heading="The qnan.c and strtodnrp.c of gdtoa in the mingw-w64 runtime"
      body=$(paragraph 'Files: mingw-w64-crt/gdtoa/qnan.c' "$copyright")
      expected="Copyright (c) *David M. Gay*Permission to use*THE AUTHOR DISCLAIMS*THIS SOFTWARE."
      ;;
    emscripten)
      heading="emscripten: its JavaScript runtime and its own parts of the C library"
      body=$(starting 'Files:\n *' "$copyright" | copyrights; echo
        echo "Available under the MIT licence, below, or the University of Illinois/NCSA licence."
        echo; starting 'License: Expat' "$copyright" | field License)
      expected="Copyright (c) *The Emscripten Authors*Permission is hereby granted*THE SOFTWARE."
      ;;
    musl)
      heading="musl, the C library of emscripten"
      # musl's own statement, which emscripten installs with its sources: up to the end of the
      # licence, before the list of contributors.
      body=$(awk '{ print } /^-+$/ && ++rules == 2 { exit }' /usr/share/emscripten/system/lib/libc/musl/COPYRIGHT)
      expected="musl as a whole is licensed under*Copyright*Rich Felker*Permission is hereby granted*SOFTWARE.*----"
      ;;
    llvm)
      heading="libc++, libc++abi and compiler-rt of the LLVM Project, in emscripten"
      body=$(echo "Part of the LLVM Project, under the Apache License v2.0 with LLVM Exceptions."
        echo; cat /usr/share/common-licenses/Apache-2.0; echo; echo "---- LLVM Exceptions to the Apache 2.0 License ----"; echo
        starting 'Files:\n system/lib/libcxx/*' "$copyright" | field License)
      expected="Part of the LLVM Project*Apache License*Version 2.0*END OF TERMS AND CONDITIONS*As an exception,*with respect to the Combined Software."
      ;;
    *) echo "runtime-notices.sh: no text for the notice $notice" >&2; exit 1 ;;
  esac
  # shellcheck disable=SC2254  # the pattern is meant to be one
  case "$body" in
    $expected) printf '%s (%s)\n\n%s\n' "$heading" "$from" "$body" ;;
    *) echo "runtime-notices.sh: $copyright does not hold the $notice notice as expected" >&2; exit 1 ;;
  esac
}

case "$command" in
  objects) printf '%s\n' "$listed" ;;
  notices) notices ;;
  text)
    first=1
    for notice in ${only:-$(notices)}; do
      [ -n "$first" ] || printf '\n\n'
      first=
      text "$notice"
    done
    ;;
  built-using)
    for package in $(printf '%s\n' "$listed" | awk '$1 == "gcc" { print $2 }' | LC_ALL=C sort -u); do
      dpkg-query -W -f '${source:Package} (= ${source:Version})\n' "$package"
    done | LC_ALL=C sort -u | paste -sd ',' | sed 's/,/, /g'
    ;;
  *) echo "usage: runtime-notices.sh objects|notices|text|built-using MAP [NOTICE]" >&2; exit 2 ;;
esac
