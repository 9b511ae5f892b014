#!/usr/bin/env bash
# A whole session through the real program, its input piped in: banner and
# start-up lines, Help, Enter repeating the last command, Status with the
# settings from vexlan.ini, OPTions, an unknown word and Quit; abbreviated
# words and the commands they run; the end of the input ending the program
# as Quit does; the same "Used" figure in two identical runs.
# shellcheck source=tests/e2e/common.bash
source "$(dirname "$0")/common.bash"
cd "$work" || fail "no temporary directory"

# A WAD with two entries and three compiled catalogues of 8-byte records
# (id, icon width 0, icon height 0, name length 0).
printf 'IWAD\x02\0\0\0\x0c\0\0\0' >game.wad
printf '\0\0\0\0\0\0\0\0LUMPAAAA\0\0\0\0\0\0\0\0LUMPBBBB' >>game.wad
printf '\x01\0\0\0\0\0\0\0\x02\0\0\0\0\0\0\0' >wall.bin
printf '\x03\0\0\0\0\0\0\0' >sprite.bin
printf '\x04\0\0\0\0\0\0\0' >info.bin
printf '; demo settings\r\n"WadFilename" "game.wad"\r\n"CreateGameLevels" "0"\r\n"GameFlags" "$10"\r\n"CombatFlags" "-2"\r\n' >vexlan.ini

# Free and Used vary with the machine; everything else is fixed.
normalise() { sed -E 's/^  (Free|Used): -?[0-9]+ bytes$/  \1: N bytes/' "$1"; }
status_block() {
  cat <<EOF
Memory
  Free: N bytes
  Used: N bytes

Wad file
  Name:    game.wad
  Entries: 2

Level file
  Name: *none*

Options
  Create game levels: $1
  Game flags:         $2
  Combat flags:       -2
EOF
}
help_block() {
  cat <<'EOF'
Commands
  Built:   Built a level file containing multiple levels.
  Edit:    Edit a level in the currently opened level file.
  Help:    Show this information.
  New:     Create a new level.
  OPEn:    Open an existing level file.
  OPTions: Set program options.
  Status:  Show the current program status.
  Quit:    Quit the program.
  Wads:    List or view entries in the wad file.
EOF
}

printf 'h\n\ns\nopt\ny\n7\n\n\n\n\n\nbogus\nq\n' | timeout 60 "$build/vexlan" >session.txt 2>session.err
code=$?
[ "$code" -eq 0 ] || { cat session.txt; fail "session: exit code $code"; }
[ -s session.err ] && { cat session.err; fail "session: output on standard error"; }
{
  printf 'Vexlan Editor v1.0\n\nReading initialization file...\nReading wad file...\n'
  printf "Reading 'wall.bin'...\nReading 'sprite.bin'...\nReading 'info.bin'...\n"
  printf '\nCommand <Help>: h\n'
  help_block
  printf '\nCommand <Help>: \n'
  help_block
  printf '\nCommand <Help>: s\n'
  status_block No 16
  printf '\nCommand <Status>: opt\n'
  printf 'Create game levels <No>: y\nGame flags <16>: 7\nCombat flags <-2>: \n'
  printf '\nCommand <OPTions>: \n'
  printf 'Create game levels <Yes>: \nGame flags <7>: \nCombat flags <-2>: \n'
  printf "\nCommand <OPTions>: bogus\nUnknown command 'bogus'.\n"
  printf '\nCommand <OPTions>: q\nThanks for using Vexlan Editor.\n'
} >expected.txt
normalise session.txt >actual.txt
diff -u expected.txt actual.txt || fail "session output differs"

# Abbreviated words: each command stores its own name as the default of the
# next prompt, so the prompts show which command a word ran. Built, OPEn and
# OPTions are left with Escape at their first prompt, Wads with Enter (Exit).
printf 'B\r\x1bbu\r\x1bBUILT\r\x1bbuiltx\re\ro\rop\rope\r\x1bo\rOPE\r\x1bopen\r\x1b'\
'opt\r\x1bopti\r\x1boptions\r\x1bs\rw\r\rHeLp\r h\rh \rquitx\rstatus\rqu\rh\r' |
  timeout 60 "$build/vexlan" >words.txt 2>&1 || fail "words: exit code $?"
grep -E "^(Command <|Unknown command )" words.txt >words-seen.txt
diff -u - words-seen.txt <<'EOF' || fail "abbreviated words run other commands"
Command <Help>: B
Command <Built>: bu
Command <Built>: BUILT
Command <Built>: builtx
Unknown command 'builtx'.
Command <Built>: e
Command <Edit>: o
Unknown command 'o'.
Command <Edit>: op
Unknown command 'op'.
Command <Edit>: ope
Command <OPEn>: o
Unknown command 'o'.
Command <OPEn>: OPE
Command <OPEn>: open
Command <OPEn>: opt
Command <OPTions>: opti
Command <OPTions>: options
Command <OPTions>: s
Command <Status>: w
Command <Wads>: HeLp
Command <Help>:  h
Unknown command ' h'.
Command <Help>: h 
Unknown command 'h '.
Command <Help>: quitx
Unknown command 'quitx'.
Command <Help>: status
Command <Status>: qu
EOF

# The end of the input ends the program as Quit does.
printf 's\n' | timeout 60 "$build/vexlan" >ended.txt 2>&1
code=$?
[ "$code" -eq 0 ] || fail "end of input: exit code $code"
tail -n 2 ended.txt | diff -u <(printf 'Command <Status>: \nThanks for using Vexlan Editor.\n') - ||
  fail "end of input: no Quit ending"
timeout 60 "$build/vexlan" </dev/null >empty.txt 2>&1 || fail "empty input: exit code $?"
tail -n 2 empty.txt | diff -u <(printf 'Command <Help>: \nThanks for using Vexlan Editor.\n') - ||
  fail "empty input: no Quit ending"

# Two identical runs hold the same memory: the WAD directory and the catalogues;
# so does a second Status in the same run.
used=()
for run in 1 2; do
  printf 's\ns\nq\n' | timeout 60 "$build/vexlan" >"run$run.txt" 2>&1 || fail "run $run: exit code $?"
  mapfile -t figures < <(grep -E '^  Used: ' "run$run.txt")
  [ "${#figures[@]}" -eq 2 ] && [ "${figures[0]}" = "${figures[1]}" ] ||
    fail "run $run: the two Status reports differ: ${figures[*]}"
  used+=("${figures[0]}")
  grep -qE '^  Free: [1-9][0-9]* bytes$' "run$run.txt" || fail "run $run: no positive Free figure"
done
[ "${used[0]}" = "${used[1]}" ] || fail "Used differs between runs: ${used[0]} / ${used[1]}"
[[ "${used[0]}" =~ ^\ \ Used:\ [1-9][0-9]*\ bytes$ ]] || fail "Used is not positive: ${used[0]}"
echo "PASS"
