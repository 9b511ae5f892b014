#!/usr/bin/env bash
# make install and make uninstall.
#   install-tree.sh install BUILD PREFIX   installs the programs of BUILD,
#                                          stripped, under PREFIX
#   install-tree.sh uninstall BUILD        removes what the installs from
#                                          BUILD made
# Both work below $DESTDIR when it is set. The install records in
# BUILD/installed.txt every file it wrote (CMake's install manifest) and
# every folder it had to create, relative to DESTDIR; the uninstall removes
# those files and those of the folders that are left empty, and nothing
# else. Several installs add up in the record.
set -euo pipefail
action="$1"
build="$2"
record="$build/installed.txt"
destdir="${DESTDIR:-}"

case "$action" in
install)
  prefix="$3"
  if [ "${prefix:0:1}" != / ]; then
    echo "install-tree.sh: the prefix must be an absolute path, not '$prefix'" >&2
    exit 2
  fi
  # The folders below the prefix that the install puts files in, as CMake
  # names them; each one that is missing is made with its missing parents.
  created=()
  while read -r dir; do
    path="$prefix/$dir"
    while [ "$path" != / ] && [ ! -d "$destdir$path" ]; do
      created+=("$path")
      path="$(dirname "$path")"
    done
  done <"$build/install-dirs.txt"
  DESTDIR="$destdir" cmake --install "$build" --prefix "$prefix" --strip
  {
    [ -f "$record" ] && cat "$record"
    for path in "${created[@]}"; do printf 'd %s\n' "$path"; done
    while read -r file || [ -n "$file" ]; do
      printf 'f %s\n' "${file#"$destdir"}"
    done <"$build/install_manifest.txt"
  } | sort -u >"$record.new"
  mv "$record.new" "$record"
  ;;
uninstall)
  if [ ! -f "$record" ]; then
    echo "Nothing to uninstall: no install was made from $build"
    exit 0
  fi
  sed -n 's/^f //p' "$record" | while read -r path; do
    if [ -e "$destdir$path" ] || [ -L "$destdir$path" ]; then
      echo "-- Removing: $destdir$path"
      rm -f "$destdir$path"
    fi
  done
  # Deepest folders first: a folder sorts after its parent.
  sed -n 's/^d //p' "$record" | sort -r | while read -r path; do
    if [ -d "$destdir$path" ] && rmdir "$destdir$path" 2>/dev/null; then
      echo "-- Removing: $destdir$path/"
    fi
  done
  rm -f "$record"
  ;;
*)
  echo "usage: install-tree.sh install BUILD PREFIX | uninstall BUILD" >&2
  exit 2
  ;;
esac
