#!/usr/bin/env bash
# vexlan-tool diff as git's diff driver, set up with the README's own lines:
# each changed pack's lines start with its name as diff -u gives it, so two
# changed packs can be told apart, and the backups that saves leave stay out
# of git status.
# shellcheck source=tests/e2e/common.bash
source "$(dirname "$0")/common.bash"
readme="$2/README.md"
make_demo
export PATH="$build:$PATH"
config=$(grep -E '^    git config diff\.vexlan\.command ' "$readme" | sed 's/^    //')
[ -n "$config" ] || fail "no git config line for the driver in README.md"
grep -qxF '    *.rtl diff=vexlan' "$readme" || fail "no .gitattributes line in README.md"
grep -qxF '    *.~[0-9]*~' "$readme" || fail "no .gitignore line for the backups in README.md"

export GIT_CONFIG_NOSYSTEM=1 HOME="$work" GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@t GIT_COMMITTER_NAME=t \
  GIT_COMMITTER_EMAIL=t@t
git init -q . || fail "git init"
echo '*.rtl diff=vexlan' >.gitattributes
echo '*.~[0-9]*~' >.gitignore
eval "$config" || fail "the README's git config line failed"
cp demo.rtl other.rtl
git add -A && git commit -qm levels || fail "git commit"

vexlan-tool rename demo.rtl 0 "Copper works 2" || fail "rename"
vexlan-tool remove other.rtl 3 || fail "remove"
[ -e demo.rtl.~1~ ] && [ -e other.rtl.~1~ ] || fail "no backups were made"
[ -z "$(git status --porcelain --untracked-files=all | grep '~' || true)" ] ||
  fail "backups show in git status: $(git status --porcelain --untracked-files=all)"

git diff >"$work/diff.txt" 2>"$work/err.txt" || fail "git diff failed: $(cat "$work/err.txt")"
expected=$'--- a/demo.rtl\n+++ b/demo.rtl\n0 name "Entry hall" "Copper works 2"\n--- a/other.rtl\n+++ b/other.rtl\n3 slot used empty'
[ "$(cat "$work/diff.txt")" = "$expected" ] || { cat "$work/diff.txt"; fail "git diff output"; }
echo "PASS"
