#!/usr/bin/env bash
# Checks that a release is reproducible: packaging/release.sh, run twice from copies of this
# commit by reprotest (Debian's tool for it), once as it is and once with everything below varied
# that a packager's machine varies, must give the same SHA256SUMS, and so the same bytes in every
# package: the .deb of each architecture, the Windows .zip, the web page's .zip and the source
# tarball; and that the source tarball, unpacked anywhere and built, gives the same packages
# (tests/tarball_test.sh).
#   tests/reproducible_test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The variations, as reprotest names them: "+" varied, "-" not, with the reason.
variations=(
  "+build_path    the second copy is built in another directory"
  "+umask         0002 against 0022: the modes in the packages (package_test.sh checks 077)"
  "+timezone      the build's TZ"
  "+locales       the build's LANG and LC_ALL, other languages and encodings"
  "+time          the clock, a year and more ahead, through faketime"
  "+environment   variables that a build should not depend on, added and changed"
  "+home          another HOME"
  "+exec_path     another PATH, with an extra directory in it"
  "+num_cpus      another number of CPUs, so another number of parallel jobs (see below)"
  "+kernel        another machine and kernel name through setarch"
  "+aslr          address space layout randomisation off"
  "-fileordering  needs disorderfs, a FUSE file system, and these machines have no FUSE"
  "-user_group    needs a second user and sudo, which a CI machine has not"
  "-domain_host   needs unshare for a new UTS namespace, which is not allowed here"
)
vary=
for variation in "${variations[@]}"; do
  echo "  $variation"
  vary+=${vary:+,}${variation%% *}
done

# The number of CPUs: the first build gets half of the CPUs this run was given (at least one),
# the second a number drawn from those above that up to all of them. reprotest pins each build
# with "taskset -a -c LIST", where LIST counts CPUs from 0 as if this run had been given the
# first ones, so a taskset put first on PATH takes each number N in LIST as the Nth CPU that
# the run really has.
cpus=$(nproc)
if [ "$cpus" -lt 2 ]; then echo "the number of CPUs cannot be varied on 1 CPU"; exit 1; fi
mkdir "$work/bin"
cat > "$work/bin/taskset" <<'WRAPPER'
#!/usr/bin/env bash
set -euo pipefail
mapfile -t given < <(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)), sep="\n")')
[ "$1 $2" = "-a -c" ] || exec /usr/bin/taskset "$@"
list=
for n in ${3//,/ }; do list+=${list:+,}${given[$n]}; done
echo "taskset: CPUs $list of ${given[*]}" >&2
shift 3
exec /usr/bin/taskset -a -c "$list" "$@"
WRAPPER
chmod +x "$work/bin/taskset"

# reprotest copies the source root, a clone of this commit, for each build.
git clone -q --no-hardlinks . "$work/source"
artifacts='build/release/SHA256SUMS build/release/*.deb build/release/*.zip build/release/*.tar.gz'
status=0
PATH=$work/bin:$PATH reprotest --variations="$vary" --min-cpus=$((cpus / 2)) \
  --store-dir="$work/store" \
  -c 'bash packaging/release.sh build/release > release.log 2>&1 || { cat release.log; exit 1; }' \
  "$work/source" "$artifacts" > "$work/reprotest.log" 2>&1 || status=$?
# Without the hint to vary everything: what is not varied is listed above, with the reason.
tail -n 40 "$work/reprotest.log" | grep -v 'try re-running with --vary=+all' || true
[ "$status" -eq 0 ] || { echo "NOT reproducible (reprotest exit status $status)"; exit 1; }

sums=$work/store/control/source-root/build/release/SHA256SUMS
cmp "$sums" "$work/store/experiment-1/source-root/build/release/SHA256SUMS"
while read -r sum file; do
  echo "reproducible: $file (${sum:0:16}...)"
done < "$sums"

# And the release's source tarball gives the same packages, as a packager builds them from it.
bash tests/tarball_test.sh "$(dirname "$sums")"
