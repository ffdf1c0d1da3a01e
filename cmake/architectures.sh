# shellcheck shell=bash
# Sourced by the scripts that build for every architecture (tests/install_packages.sh,
# tests/run_all.sh, packaging/release.sh). It reads the table of architectures,
# cmake/architectures.txt, from the repository's top directory, the working directory.
#   architectures names|triplets|qemu [cross]
# prints one column of the table, a line an architecture; with "cross", all but this machine's
# (by dpkg's name for it).
architectures() {
  local column host=
  case "$1" in
    names) column=1 ;;
    triplets) column=2 ;;
    qemu) column=3 ;;
    *) return 2 ;;
  esac
  if [ "${2:-}" = cross ]; then host=$(dpkg --print-architecture); fi
  awk -v c="$column" -v host="$host" '!/^#/ && NF && $1 != host { print $c }' \
    cmake/architectures.txt
}
