#!/usr/bin/env bash
# The bash completion of velmora (packaging/velmora.bash-completion), driven as bash drives it:
# bash-completion's own functions loaded, COMP_WORDS and COMP_CWORD set, _velmora called, its
# COMPREPLY compared with what a user should be offered, in a folder of known files.
# Usage: completion_test.sh BIN_DIR REPOSITORY
set -uo pipefail
bin=$1 repo=$2
[ -f /usr/share/bash-completion/bash_completion ] ||
  { echo "FAIL: bash-completion is missing (scripts/setup.sh installs it)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir dir
touch a.pgt b.pgt notes.txt book.pdf map.csv
cp "$repo/examples/zamek.pgt" zamek.pgt
export PATH=$bin:$PATH LANG=C.UTF-8
source /usr/share/bash-completion/bash_completion
source "$repo/packaging/velmora.bash-completion"

failures=0
# expect "OFFERED (sorted, one space between)" WORD... (the last word is the one completed)
expect() {
  local want=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _velmora
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort | paste -sd ' ')
  if [ "$got" != "$want" ]; then
    echo "FAIL: '$*' offered '$got', expected '$want'" >&2
    failures=$((failures + 1))
  fi
}

expect "get graph" velmora g
expect "--columns --json --quiet --strict" velmora check zamek.pgt --
expect "-q" velmora check zamek.pgt -q
# Values written as alternatives in the usage.
expect "A4 A5" velmora print zamek.pgt --paper ""
expect "1 2" velmora print zamek.pgt --columns ""
expect "dot svg" velmora graph zamek.pgt --format ""
expect "" velmora check zamek.pgt --columns ""
expect "" velmora walk zamek.pgt --runs ""
# File options: any file, a file of the usage's extension, a folder.
expect "a.pgt b.pgt book.pdf dir map.csv notes.txt zamek.pgt" velmora renumber zamek.pgt -o ""
expect "dir map.csv" velmora renumber zamek.pgt --map ""
expect "book.pdf dir" velmora print zamek.pgt -o ""
expect "dir" velmora play zamek.pgt --side-folder ""
# Games: the first positional, every one for check.
expect "a.pgt b.pgt dir zamek.pgt" velmora stats ""
expect "a.pgt b.pgt dir zamek.pgt" velmora check a.pgt ""
expect "zamek.pgt" velmora walk --runs 5 z
# Section names of the game for get, set and erase, after options too.
expect "0 1 2 Glowne" velmora get zamek.pgt ""
expect "Glowne" velmora set --raw zamek.pgt G
expect "1" velmora erase zamek.pgt 1
expect "" velmora get zamek.pgt Glowne ""

[ "$failures" -eq 0 ] || exit 1
echo "bash completion: all cases passed"
