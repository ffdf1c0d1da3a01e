#!/bin/sh
# Makes a .deb that CPack has made into the one Debian's own tools would: rebuilt by dpkg-deb,
# which writes the archive's members 0644 whatever the umask of whoever packages, with two
# fields of its control file set as dpkg-gencontrol sets them:
#   Installed-Size      in KiB, each file rounded up to a whole KiB and each directory as one,
#                       where CPack counts the directories' own sizes;
#   Built-Using         the source packages of the code linked in statically, from the link
#                       map (packaging/runtime-notices.sh built-using), which Debian's policy
#                       (7.8) asks for when a package holds GPL code of another. Newer policy
#                       names the field Static-Built-Using, but Debian 12's lintian warns of
#                       that as an unknown field, and Built-Using is what its dpkg and
#                       archive know.
# The files keep their modes and times (SOURCE_DATE_EPOCH, which dpkg-deb also gives the
# members), so the same input gives the same bytes.
#   deb-control.sh PACKAGE.deb MAP
set -eu
export LC_ALL=C
package=$1 map=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

built_using=$(sh "$here/runtime-notices.sh" built-using "$map")
[ -n "$built_using" ] || { echo "deb-control.sh: nothing was linked in statically" >&2; exit 1; }
root=$work/root
dpkg-deb --raw-extract "$package" "$root"
size=$(find "$root" -path "$root/DEBIAN" -prune -o \( -type f -o -type l \) -printf '%s\n' -o -printf '1024\n' |
  awk '{ kib += int(($1 + 1023) / 1024) } END { print kib }')
awk -v size="$size" -v built_using="$built_using" '
  /^Installed-Size:/ { print "Installed-Size: " size; next }
  /^Built-Using:/ { next }
  { print }
  /^Depends:/ { print "Built-Using: " built_using }
' "$root/DEBIAN/control" > "$work/control"
cat "$work/control" > "$root/DEBIAN/control"
grep -q '^Built-Using: ' "$root/DEBIAN/control" ||
  { echo "deb-control.sh: $package has no Depends field to follow" >&2; exit 1; }
dpkg-deb --root-owner-group -Zgzip --build "$root" "$package" > /dev/null
