# shellcheck shell=bash
# Sourced by the scripts that build for every architecture (tests/run_all.sh,
# packaging/release.sh). It reads the table of architectures of the cross builds,
# cmake/linux-cross.cmake, from the repository's top directory, the working directory.
#   architectures names|triplets|qemu    one column of the table, a line an architecture
architectures() {
  local column
  case "$1" in names) column=1 ;; triplets) column=2 ;; qemu) column=3 ;; *) return 2 ;; esac
  sed -n '/^set(packet_filter_architectures/,/)$/s/^ *"\([^"]*\)".*/\1/p' cmake/linux-cross.cmake |
    awk -v c="$column" '{ print $c }'
}
