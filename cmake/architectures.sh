# shellcheck shell=bash
# Sourced by the scripts that build for every architecture (tests/install_packages.sh,
# tests/run_all.sh, packaging/release.sh). It reads the table of architectures,
# cmake/architectures.txt, from the repository's top directory, the working directory.
#   architectures COLUMN [cross]
# prints the column of the table that its first line names COLUMN (name, triplet, qemu, ...), a
# line an architecture; with "cross", all but this machine's (by dpkg's name for it).
architectures() {
  local host=
  if [ "${2:-}" = cross ]; then host=$(dpkg --print-architecture); fi
  awk -v name="$1" -v host="$host" '
    /^#/ || !NF { next }
    !c { for (i = 1; i <= NF; ++i) if ($i == name) c = i; if (!c) exit 2; next }
    $1 != host { print $c }' cmake/architectures.txt
}
