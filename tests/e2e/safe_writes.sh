#!/usr/bin/env bash
# Built through the real program, killed at random moments while it writes
# a large output: afterwards no temporary file is left and the output is
# either the old file or the new one, byte for byte, as is every backup.
# Then Built through a symbolic link, and Esc over an existing output and a
# new one.
. "$2/tests/e2e/level_fixture.bash"

# big_level_file COUNT: a level file of COUNT levels of 90,000 bytes each.
big_level_file() {
  local count=$1 offset=6408 n
  printf 'RTL\0\x01\x01\0\0'
  for ((n = 0; n < count; n++)); do
    printf "$(le32 1)$(le32 0)$(le32 17220)$(le32 0)"
    printf "$(le32 $offset)$(le32 $((offset + 30000)))$(le32 $((offset + 60000)))"
    printf "$(le32 30000)$(le32 30000)$(le32 30000)"
    printf 'Level%02d' "$n"
    head -c 17 /dev/zero
    offset=$((offset + 90000))
  done
  head -c $((64 * (100 - count))) /dev/zero
  head -c $((90000 * count)) /dev/urandom
}

start_files
big_level_file 30 >big.rtl
level_file RTL "Old:0:17220:a1a2a3" >old.rtl
keys='b\rout.rtl\rbig.rtl\rbig.rtl\rbig.rtl\r\rq\r'

# The new output once, in full.
cp old.rtl out.rtl
run_vexlan "$build" "$keys" >/dev/null
cp out.rtl new.rtl
cmp -s new.rtl old.rtl && fail "Built did not replace the output"
[ "$(stat -c %s new.rtl)" -eq $((6408 + 90 * 90000)) ] || fail "new output has the wrong size"
cmp -s out.rtl.~1~ old.rtl || fail "no backup of the old output"

kills=0 olds=0 news=0 strays=0
for ((round = 0; round < 60; round++)); do
  rm -f out.rtl.~*~
  cp old.rtl out.rtl
  signal=KILL
  [ $((round % 4)) -eq 3 ] && signal=TERM
  printf "$keys" | "$build/vexlan" >/dev/null 2>&1 &
  pid=$!
  sleep "$(printf '0.%03d' $((RANDOM % 40)))"
  kill -s "$signal" "$pid" 2>/dev/null && kills=$((kills + 1))
  wait "$pid" 2>/dev/null
  stray=$(ls -a | grep -E '\.tmp[0-9]' || true)
  if [ -n "$stray" ]; then
    # Only a SIGKILL landing between the link of the finished file and its
    # rename over the target can leave a name behind: then it is the whole
    # new output, flushed, and the target is still the old one.
    [ "$signal" = KILL ] && [ "$(wc -l <<<"$stray")" -eq 1 ] && cmp -s "$stray" new.rtl &&
      cmp -s out.rtl old.rtl ||
      fail "round $round (SIG$signal): temporary file left: $stray"
    rm -f -- "$stray"
    strays=$((strays + 1))
  fi
  for file in out.rtl out.rtl.~*~; do
    [ -e "$file" ] || continue
    if cmp -s "$file" old.rtl; then
      [ "$file" = out.rtl ] && olds=$((olds + 1))
    elif cmp -s "$file" new.rtl; then
      [ "$file" = out.rtl ] && news=$((news + 1))
    else
      fail "round $round (SIG$signal): $file is neither the old nor the new output"
    fi
  done
done
echo "60 rounds, $kills killed while running; output old in $olds, new in $news; $strays finished files left between link and rename"

# Through a symbolic link: the file it names is replaced, the link stays.
mkdir levels
cp old.rtl levels/real.rtl
ln -s levels/real.rtl link.rtl
run_vexlan "$build" 'b\rlink.rtl\rold.rtl\rold.rtl\r\rq\r' >/dev/null
[ -L link.rtl ] || fail "the link was replaced by a file"
level_file RTL "Old:0:17220:a1a2a3" "Old:0:17220:a1a2a3" >twice.rtl
cmp levels/real.rtl twice.rtl || fail "the linked file was not replaced"
cmp levels/real.rtl.~1~ old.rtl || fail "no backup beside the linked file"
[ ! -e link.rtl.~1~ ] || fail "a backup beside the link"

# A dangling link gets the open error and creates nothing.
ln -s levels/none.rtl dangling.rtl
run_vexlan "$build" 'b\rdangling.rtl\rq\r' >/dev/null
grep -qxF "Error opening file 'dangling.rtl'." out.txt || fail "no open error for a dangling link"
[ ! -e levels/none.rtl ] || fail "a dangling link's file was created"

# Esc at the first source over an existing output leaves it as it was,
# with a line that says so; a new output gets no level.
cp twice.rtl esc.rtl
run_vexlan "$build" 'b\resc.rtl\r\x1bb\rfresh.rtl\r\x1bq\r' >/dev/null
cmp esc.rtl twice.rtl || fail "Esc changed an existing output"
[ ! -e esc.rtl.~1~ ] || fail "a backup of an output left as it was"
grep -qF "No level given: 'esc.rtl' is left as it was." out.txt || fail "no line for the kept output"
[ "$(stat -c %s fresh.rtl)" -eq 6408 ] || fail "Esc did not leave an empty new output"
[ -z "$(ls -a | grep -E '\.tmp[0-9]' || true)" ] || fail "a temporary file was left behind"
echo "PASS"
