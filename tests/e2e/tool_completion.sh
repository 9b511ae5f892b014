#!/usr/bin/env bash
# The bash completion of vexlan-tool, sourced into bash on its own and
# after bash-completion's own functions: it registers itself for
# vexlan-tool, and COMPREPLY for a table of command lines holds the
# subcommands, their options, file names, planes and the level names that
# `vexlan-tool list` gives for the file named before the level.
. "$2/tests/e2e/common.bash"
src="$2"
make_demo
"$build/vexlan-tool" put pack.rtl 5 demo.rtl "Copper works" || fail "put failed"
mkdir folder

# One case a line: the words after the program's name (the last one is the
# word being completed) | the replies, sorted, one a line joined by commas.
cases="$(
  cat <<'EOF'
re|remove,rename,render,replace
sta|stats
help st|stats
list --|--directory,--help,--json
-|--directory,--help,--version,-C
render demo.rtl 0 --s|--scale
render demo.rtl 0 --g|--grid
export demo.rtl ""|Copper works,Entry hall,Garden court,Stone cellars
export demo.rtl St|Stone cellars
export demo.rtl "Stone\ c"|Stone cellars
export demo.rtl "'Garden"|Garden court
stats pack.rtl ""|Copper works
replace pack.rtl Copper ""|info,sprites,walls
replace pack.rtl Copper w|walls
replace pack.rtl Copper walls 1 ""|
put out.rtl 3 demo.rtl E|Entry hall
put out.rtl 3 pack.rtl ""|Copper works
-C .. export demo/demo.rtl G|Garden court
check --directory .. demo/pack.rtl ""|Copper works
diff demo.|demo.rtl
export -o fol|folder
-C fol|folder
export demo.rtl -o out.json S|Stone cellars
EOF
)"

# The replies of one case; $1 says whether bash-completion is loaded.
replies() {
  bash -c '
    [ "$1" = with ] && . /usr/share/bash-completion/bash_completion
    . "$2" || exit 1
    complete -p vexlan-tool | grep -qx "complete -F _vexlan_tool vexlan-tool" || exit 2
    eval "COMP_WORDS=(\"\$3\" $4)"
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _vexlan_tool
    printf "%s\n" "${COMPREPLY[@]}" | sed "s|/\$||" | LC_ALL=C sort | paste -sd, -
  ' _ "$1" "$src/data/bash-completion/vexlan-tool" "$build/vexlan-tool" "$2"
}

modes=(without)
[ -f /usr/share/bash-completion/bash_completion ] && modes+=(with)
for mode in "${modes[@]}"; do
  while IFS='|' read -r words expected; do
    got="$(replies "$mode" "$words")" || fail "the completion did not load or register ($mode bash-completion)"
    [ "$got" = "$expected" ] ||
      fail "$mode bash-completion, '$words': expected '$expected', got '$got'"
  done <<<"$cases"
done
[ "${#modes[@]}" -eq 2 ] || fail "bash-completion is missing (make deps installs it)"
echo "PASS"
