#!/usr/bin/env bash
# Builds the Debian package of a build into a scratch folder, as `make package` does, and checks
# it as a distribution would: the program's link in /usr/games, the manual page, the copyright
# file and the changelog with the project's version, a maintainer that names the project, and
# lintian with no error but the one about the maintainer's address (the project has no public
# address yet) and no warning. Nothing outside the scratch folder is touched.
#   package_test.sh BUILD_FOLDER VERSION
set -uo pipefail

build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

(cd "$build" && cpack -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1) || {
  cat "$scratch/cpack.log" >&2
  echo "FAIL: cpack" >&2
  exit 1
}
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || {
  echo "FAIL: not one .deb in ${debs[*]}" >&2
  exit 1
}
deb=${debs[0]}

# What the package holds.
dpkg-deb -c "$deb" | awk '{ path = $6; if ($7 == "->") path = path " -> " $8; print path }' \
  >"$scratch/contents"
has() { grep -qxF -- "$1" "$scratch/contents" || fail "the package lacks $1"; }
has "./usr/games/zirkulon -> ../lib/zirkulon/zirkulon"
has "./usr/lib/zirkulon/zirkulon"
has "./usr/share/man/man6/zirkulon.6.gz"
has "./usr/share/doc/zirkulon/copyright"
has "./usr/share/doc/zirkulon/changelog.gz"
grep -q '^\./usr/bin/' "$scratch/contents" && fail "the package still has usr/bin/"

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
dpkg-deb -f "$deb" Maintainer | grep -q '^The Zirkulon developers <' ||
  fail "the maintainer does not name the project: $(dpkg-deb -f "$deb" Maintainer)"

dpkg-deb -x "$deb" "$scratch/root"
changelog_top=$(zcat "$scratch/root/usr/share/doc/zirkulon/changelog.gz" | head -n 1)
[[ "$changelog_top" == "zirkulon ($version) "* ]] ||
  fail "the changelog's latest entry is not for $version: $changelog_top"
head -n 1 "$scratch/root/usr/share/doc/zirkulon/copyright" |
  grep -q '^Format: .*copyright-format/1.0/$' || fail "the copyright file is not machine-readable"

# The manual page renders without a warning.
LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l \
  "$scratch/root/usr/share/man/man6/zirkulon.6.gz" >"$scratch/man.txt" 2>"$scratch/man.err" ||
  fail "man -l failed"
[ -s "$scratch/man.err" ] && fail "man -l warns: $(cat "$scratch/man.err")"
grep -q -- '--fullscreen' "$scratch/man.txt" || fail "the manual page does not render its options"

# lintian: errors only about the address, no warnings.
if command -v lintian >/dev/null; then
  lintian --no-tag-display-limit "$deb" >"$scratch/lintian.log" 2>/dev/null
  grep -E '^(E|W): ' "$scratch/lintian.log" |
    grep -vE '^E: zirkulon: (bogus-mail-host|bogus-mail-host-in-debian-changelog) ' >"$scratch/lintian.bad"
  [ -s "$scratch/lintian.bad" ] && fail "lintian: $(cat "$scratch/lintian.bad")"
else
  echo "note: lintian is not installed, the package is not checked by it"
fi

[ "$failures" -eq 0 ]
