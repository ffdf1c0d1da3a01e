#!/usr/bin/env bash
# Checks the packages that `cmake --workflow --preset package` and `--preset windows-x86` make.
#   package_test.sh [--emulator EMULATOR] PACKAGE.deb      (see harness.sh)
#       check the Debian package with lintian (no error, no warning, no override), check the
#       modes of its files, unpack it into a scratch root, check its files and manual pages, and
#       run the installed programs on the installed examples, under EMULATOR if one is given
#   package_test.sh PACKAGE.zip
#       list the Windows .zip and check what it holds: the exes, and text files with .txt names
#       and CR LF line ends
#   package_test.sh PACKAGE-web.zip
#       list the web page's .zip, check that it holds the page's files alone, 0644 in one folder,
#       with the notices of what is linked into the core, and run every end-to-end case through
#       the page as unpacked, in each browser engine (tests/web_page_test.py)
set -euo pipefail
source "$(dirname "$0")/harness.sh"
package=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") kind=${1##*.}
case "$package" in *-web.zip) kind=web ;; esac
source_dir=$(cd "$(dirname "$0")/.." && pwd)

case "$kind" in
  deb)
    dpkg-deb --info "$package"
    dpkg-deb --contents "$package"
    echo "lintian $(lintian --version)"
    findings=$(lintian --display-info --display-experimental --pedantic --show-overrides "$package" 2>&1 |
      grep -v '^running with root privileges' || true)
    echo "${findings:-(nothing)}"
    if grep -E '^(E|W): ' <<< "$findings"; then echo "lintian: errors or warnings above"; exit 1; fi
    if grep '^O: ' <<< "$findings"; then echo "lintian: overrides above"; exit 1; fi
    # Modes as Debian wants them, whatever the umask of the build: directories and the programs
    # 0755, every other file 0644, and the same for the members of the archive itself.
    modes=$(dpkg-deb --contents "$package" | awk '{ print $1, $6 }' |
      grep -vE '^(drwxr-xr-x \S+/|-rwxr-xr-x \./usr/bin/packet-filter(-check)?|-rw-r--r-- \S+[^/])$' || true)
    modes+=$(ar tv "$package" | grep -v '^rw-r--r-- ' || true)
    [ -z "$modes" ] || { echo "modes other than 0755 and 0644:"; echo "$modes"; exit 1; }
    dpkg -x "$package" "$work/root"
    docs=$work/root/usr/share/doc/packet-filter
    for file in usr/bin/packet-filter usr/bin/packet-filter-check \
        usr/share/man/man1/packet-filter.1.gz usr/share/man/man1/packet-filter-check.1.gz \
        usr/share/doc/packet-filter/README.gz usr/share/doc/packet-filter/copyright \
        usr/share/doc/packet-filter/changelog.gz usr/share/doc/packet-filter/examples/expected.txt; do
      [ -f "$work/root/$file" ] || { echo "missing from the package: /$file"; exit 1; }
    done
    # The plain install's README and LICENSE are not in the package, which has them in Debian's
    # forms; every document over 4 kB is compressed (Debian policy 12.3).
    for file in README LICENSE; do
      [ ! -e "$docs/$file" ] || { echo "in the package, but only for plain installs: $file"; exit 1; }
    done
    large=$(find "$work/root/usr/share/doc" -type f ! -name '*.gz' ! -name copyright -size +4k)
    [ -z "$large" ] || { echo "documents over 4 kB, not compressed: $large"; exit 1; }
    # The control file as dpkg-gencontrol would write it: Installed-Size counts each file in
    # whole KiB and each directory as one, and Built-Using names the source of the C++ runtime
    # linked in.
    counted=$(find "$work/root" \( -type f -o -type l \) -printf '%s\n' -o -printf '1024\n' |
      awk '{ kib += int(($1 + 1023) / 1024) } END { print kib }')
    [ "$(dpkg-deb -f "$package" Installed-Size)" = "$counted" ] ||
      { echo "Installed-Size is $(dpkg-deb -f "$package" Installed-Size), dpkg counts $counted"; exit 1; }
    dpkg-deb -f "$package" Built-Using | grep -qE '^gcc-[0-9]+(-cross[a-z-]*)? \(= [^)]+\)$' ||
      { echo "Built-Using does not name the C++ runtime's source"; exit 1; }
    # No section that nothing reads: GCC's and the C library's version strings.
    for program in packet-filter packet-filter-check; do
      # grep without -q reads all that readelf writes, which SIGPIPE would otherwise cut short
      # and, under pipefail, turn a found section into none.
      if LC_ALL=C readelf -S "$work/root/usr/bin/$program" | grep '\.comment' > /dev/null; then
        echo "$program keeps its .comment section"; exit 1
      fi
    done
    # The C++ runtime linked into the program has its paragraph in the copyright file.
    grep -q '^License: GPL-3+ with GCC-exception-3.1$' "$docs/copyright" ||
      { echo "the copyright file lacks the C++ runtime's licence"; exit 1; }
    for page in packet-filter packet-filter-check; do
      warnings=$(man --warnings -l "$work/root/usr/share/man/man1/$page.1.gz" 2>&1 > /dev/null)
      [ -z "$warnings" ] || { echo "man warns about $page(1):"; echo "$warnings"; exit 1; }
    done
    use_program "$work/root/usr/bin/packet-filter"
    lay_out_inputs "$docs/examples"
    (cd "$work" && "${run[@]}" < /dev/null > report)
    cmp "$work/report" "$source_dir/examples/report.txt"
    use_program "$work/root/usr/bin/packet-filter-check"
    held=$("${run[@]}" "$docs/examples/kivconfg.txt" "$docs/examples/expected.txt")
    [ "$held" = "4 of 4 expectations hold" ] || { echo "the installed checker says: $held"; exit 1; }
    echo "the installed programs print the example report and hold the example expectations"
    ;;
  zip)
    cmake -E tar tvf "$package"
    cmake -E tar tf "$package" > "$work/list"
    texts=(LICENSE.txt THIRD-PARTY-NOTICES.txt README.txt examples/kivconfg.txt
      examples/kivinput.txt examples/report.txt examples/expected.txt)
    # No top folder: "Extract All" makes one, named after the .zip.
    for file in packet-filter.exe packet-filter-check.exe "${texts[@]}"; do
      grep -qxF "$file" "$work/list" || { echo "missing from the top of the zip: $file"; exit 1; }
    done
    (cd "$work" && cmake -E tar xf "$package")
    for file in "${texts[@]}"; do
      path=$work/$file
      # Every line, the last one too, ends in CR LF; no other CR and no bare LF.
      if [ -n "$(LC_ALL=C sed -n '/\r$/!p' "$path")" ] || [ "$(tail -c 2 "$path" | od -An -c | tr -d ' ')" != '\r\n' ]; then
        echo "not in CR LF line ends: $file"
        exit 1
      fi
    done
    grep -q 'C:\\kivconfg.txt' "$work/README.txt" || { echo "README.txt does not say where the files go"; exit 1; }
    # Its steps start in the folder that "Extract All" makes, which is named after the .zip.
    grep -qF "\\Downloads\\$(basename "$package" .zip)\"" "$work/README.txt" ||
      { echo "README.txt does not start from the folder named after the .zip"; exit 1; }
    for notice in "Copyright (c) .* the mingw-w64 project" "GCC RUNTIME LIBRARY EXCEPTION"; do
      grep -q "$notice" "$work/THIRD-PARTY-NOTICES.txt" ||
        { echo "THIRD-PARTY-NOTICES.txt lacks: $notice"; exit 1; }
    done
    echo "the zip holds the exes and their text files in CR LF"
    ;;
  web)
    cmake -E tar tvf "$package"
    folder=$(basename "$package" .zip)
    listed=$(cmake -E tar tvf "$package" | awk '{ print $1, $NF }' | LC_ALL=C sort)
    expected=$(for file in LICENSE.txt THIRD-PARTY-NOTICES.txt browser_floor.js index.html page.js \
        solver_source.js style.css; do
      echo "-rw-r--r-- $folder/$file"
    done)
    [ "$listed" = "$expected" ] ||
      { echo "the zip should hold, as 0644 files:"; echo "$expected"; exit 1; }
    (cd "$work" && cmake -E tar xf "$package")
    for notice in "The Emscripten Authors" "Rich Felker" "Apache License v2.0 with LLVM Exceptions"; do
      grep -q "$notice" "$work/$folder/THIRD-PARTY-NOTICES.txt" ||
        { echo "THIRD-PARTY-NOTICES.txt lacks: $notice"; exit 1; }
    done
    for engine in chromium firefox webkit; do
      /usr/bin/python3 "$source_dir/tests/web_page_test.py" "$engine" "$work/$folder" \
        "$source_dir/tests/cases" Page.test_every_case
    done
    echo "the zip holds the page, which gives every case's report in every engine"
    ;;
  *)
    echo "usage: package_test.sh [--emulator EMULATOR] PACKAGE.deb|PACKAGE.zip|PACKAGE-web.zip"
    exit 2
    ;;
esac
