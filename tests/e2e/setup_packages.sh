#!/usr/bin/env bash
# The Debian packages that the README lists are the ones make deps installs
# (PACKAGES in the Makefile), each listed once.
. "$2/tests/e2e/common.bash"
src="$2"

# shellcheck disable=SC2016 # $(PACKAGES) is for make
makefile_packages="$(printf 'include %s/Makefile\nshow-packages:\n\t@echo $(PACKAGES)\n' "$src" |
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make --no-print-directory -s -f - show-packages)" ||
  fail "cannot read PACKAGES from the Makefile"
[ -n "$makefile_packages" ] || fail "the Makefile lists no packages"
# The backquoted names in the rows of the README's table of packages.
readme_packages="$(awk '/^\| Packages \| What for \|$/ { table = 1; next }
  table && !/^\|/ { exit }
  table { while (match($0, /`[^`]+`/)) { print substr($0, RSTART + 1, RLENGTH - 2); $0 = substr($0, RSTART + RLENGTH) } }' \
  "$src/README.md")"
[ -n "$readme_packages" ] || fail "the README has no table of packages"

dupes="$(sort <<<"$readme_packages" | uniq -d)"
[ -z "$dupes" ] || fail "the README lists twice: $dupes"
only_makefile="$(comm -23 <(tr ' ' '\n' <<<"$makefile_packages" | sort -u) <(sort -u <<<"$readme_packages"))"
only_readme="$(comm -13 <(tr ' ' '\n' <<<"$makefile_packages" | sort -u) <(sort -u <<<"$readme_packages"))"
[ -z "$only_makefile" ] || fail "the README does not list: $only_makefile"
[ -z "$only_readme" ] || fail "the Makefile does not install: $only_readme"
echo "PASS"
