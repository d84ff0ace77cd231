#!/usr/bin/env bash
# Installs the build into a temporary prefix, as `cmake --install build --prefix P` does for a
# user, and checks the result with the desktop's own tools: every file where it belongs, the
# desktop entries valid, the game type known to shared-mime-info, the installed programs running
# and finding each other, the installed player's side files in the per-user folder.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
need() {
  command -v "$1" >/dev/null || { echo "FAIL: $1 is missing (scripts/setup.sh --tests installs it)" >&2; exit 1; }
}
for tool in desktop-file-validate update-desktop-database update-mime-database xdg-mime mimetype; do need "$tool"; done

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/velmora bin/velmora-player bin/VelmoraEdit libexec/velmora/velmora-layout \
  libexec/velmora/velmora-print; do
  [ -x "$prefix/$f" ] || fail "$f is not an installed program"
done
for f in share/velmora/Pomoc.html \
  share/applications/velmora-player.desktop share/applications/velmoraedit.desktop \
  share/mime/packages/velmora.xml \
  share/icons/hicolor/scalable/apps/velmora-player.svg \
  share/icons/hicolor/scalable/apps/velmora-editor.svg \
  share/icons/hicolor/16x16/apps/velmora-player.png share/icons/hicolor/48x48/apps/velmora-editor.png \
  share/icons/hicolor/256x256/apps/velmora-player.png \
  share/man/man1/velmora.1.gz share/man/man1/velmora-player.1.gz share/man/man1/VelmoraEdit.1.gz \
  share/bash-completion/completions/velmora share/doc/velmora/copyright \
  share/doc/velmora/THIRD-PARTY-NOTICES share/doc/velmora/NOTICE-web.txt; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
# Nothing the tests or the build use on their own leaks into the prefix.
unexpected=$(cd "$prefix" && find . -type f | grep -v -E '^\./(bin/(velmora|velmora-player|VelmoraEdit)|libexec/velmora/(velmora-layout|velmora-print)|share/(velmora|applications|mime|icons|man|bash-completion|doc)/)' || true)
[ -z "$unexpected" ] || fail "unexpected files installed: $unexpected"

# Desktop entries: valid, and both offer themselves for the game type.
for entry in "$prefix"/share/applications/*.desktop; do
  out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate $entry: $out"
  [ -z "$out" ] || fail "desktop-file-validate $entry: $out"
  grep -qx 'MimeType=application/x-velmora-game;' "$entry" || fail "$entry does not open games"
done
grep -qx 'Exec=velmora-player %f' "$prefix/share/applications/velmora-player.desktop" ||
  fail "the player's entry does not pass the file"

# Man pages, named as the programs are installed: the exit codes, FILES and SEE ALSO in each,
# every command's help in velmora's, no hyphenation (groff's patterns are English), and a NAME
# line that whatis and `man -k` show with its Polish letters.
for page in velmora velmora-player VelmoraEdit; do
  source=$(zcat "$prefix/share/man/man1/$page.1.gz")
  grep -q "^\.TH ${page^^} " <<<"$source" || fail "$page.1 is no manual page of $page"
  for section in NAME 'EXIT STATUS' FILES 'SEE ALSO'; do
    grep -qx "\.SH \"\?$section\"\?" <<<"$source" || fail "$page.1 lacks the section $section"
  done
  grep -qx '\.nh' <<<"$source" || fail "$page.1 hyphenates"
  rendered=$(MANWIDTH=50 man -l "$prefix/share/man/man1/$page.1.gz" 2>&1) || fail "man -l $page.1: $rendered"
  broken=$(grep -E '[[:alpha:]ąćęłńóśźż]-$' <<<"$rendered" || true)
  [ -z "$broken" ] || fail "$page.1 breaks words at a line's end: $broken"
done
velmora_page=$(zcat "$prefix/share/man/man1/velmora.1.gz")
grep -q 'Użycie: velmora POLECENIE' <<<"$velmora_page" || fail "velmora.1 lacks the help in UTF-8"
for command in $("$prefix/bin/velmora" --help | awk '/^  [a-z]/ {print $1}'); do
  grep -qx "\.SS \"velmora $command\"" <<<"$velmora_page" || fail "velmora.1 lacks the command $command"
done
grep -q 'Kod wyjścia: 0 bez błędów we wszystkich grach' <<<"$velmora_page" ||
  fail "velmora.1 lacks check's own help"
whatis=$(lexgrog "$prefix/share/man/man1/velmora.1.gz")
[ "$whatis" = "$prefix/share/man/man1/velmora.1.gz: \"velmora - narzędzie wiersza poleceń do plików gier Velmora\"" ] ||
  fail "lexgrog reads velmora's NAME as: $whatis"
mandb -q "$prefix/share/man" >/dev/null 2>&1 || fail "mandb could not index the pages"
apropos=$(MANPATH=$prefix/share/man LANG=C.UTF-8 man -k velmora 2>&1)
grep -q '^velmora (1) *- narzędzie wiersza poleceń do plików gier Velmora$' <<<"$apropos" ||
  fail "man -k velmora gave: $apropos"
rm -f "$prefix/share/man/index.db"
# The completion offers the installed tool's commands and a command's options.
[ -f /usr/share/bash-completion/bash_completion ] || fail "bash-completion is missing (scripts/setup.sh --tests)"
completed=$(PATH="$prefix/bin:/usr/bin:/bin" bash -c '
  source /usr/share/bash-completion/bash_completion
  source "$1"
  COMP_WORDS=(velmora g); COMP_CWORD=1; COMP_LINE="velmora g"; COMP_POINT=${#COMP_LINE}
  _velmora; echo "${COMPREPLY[*]}"
  COMP_WORDS=(velmora set x.pgt --r); COMP_CWORD=3; COMP_LINE="velmora set x.pgt --r"; COMP_POINT=${#COMP_LINE}
  _velmora; echo "${COMPREPLY[*]}"' _ "$prefix/share/bash-completion/completions/velmora")
[ "$completed" = "get graph
--raw" ] || fail "bash completion gave: $completed"

# The game type, by name and by content, from the prefix's own MIME database.
update-mime-database "$prefix/share/mime" >/dev/null 2>&1 || fail "update-mime-database failed"
export XDG_DATA_DIRS=$prefix/share
export XDG_DATA_HOME=$work/home/.local/share
export HOME=$work/home
mkdir -p "$XDG_DATA_HOME"
cp "$(dirname "$0")/../../examples/zamek.pgt" "$work/zamek.pgt"
type=$(xdg-mime query filetype "$work/zamek.pgt")
[ "$type" = application/x-velmora-game ] || fail "xdg-mime gives '$type' for a .pgt"
cp "$work/zamek.pgt" "$work/gra-bez-rozszerzenia"
type=$(xdg-mime query filetype "$work/gra-bez-rozszerzenia")
[ "$type" = application/x-velmora-game ] || fail "xdg-mime gives '$type' for [Glowne] without .pgt"

# A double click opens the player: with both entries offering the type and no user choice, the
# desktop takes the first in the applications cache, which lists them by name.
update-desktop-database "$prefix/share/applications"
default=$(XDG_CONFIG_HOME=$work/home/.config xdg-mime query default application/x-velmora-game)
[ "$default" = velmora-player.desktop ] || fail "a .pgt opens with '$default', not the player"

# The installed programs run from the prefix alone.
export PATH=/usr/bin:/bin
[ "$("$prefix/bin/velmora" --version)" = "velmora $VELMORA_VERSION" ] || fail "velmora --version"
[ "$("$prefix/bin/velmora-player" --version)" = "player $VELMORA_VERSION" ] || fail "velmora-player --version"
[ "$("$prefix/bin/VelmoraEdit" --version)" = "VelmoraEdit $VELMORA_VERSION" ] || fail "VelmoraEdit --version"

# The installed editor finds the installed player (Test and Build) and the installed help.
paths=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/VelmoraEdit" --paths) || fail "VelmoraEdit --paths: $paths"
[ "$paths" = "player: $prefix/bin/velmora-player
help: $prefix/share/velmora/Pomoc.html" ] || fail "VelmoraEdit --paths gave: $paths"

# The installed kit keeps the player's side files in the per-user folder, even for root, whose
# write access to bin/ would otherwise let it write there.
before=$(ls "$prefix/bin")
LANG=C.UTF-8 "$prefix/bin/velmora" play "$work/zamek.pgt" --script '1
s' >/dev/null || fail "velmora play with a save failed"
[ "$(ls "$prefix/bin")" = "$before" ] || fail "the installed kit wrote into bin/: $(ls "$prefix/bin")"
[ -f "$XDG_DATA_HOME/velmora/player/Zamek.ini" ] ||
  fail "no saved game in the per-user folder: $(find "$work/home" -type f)"

# The installed velmora print finds its helper in libexec/velmora/, with nothing beside velmora.
printed=$(cd "$work" && LANG=C.UTF-8 "$prefix/bin/velmora" print zamek.pgt -o zamek.pdf 2>&1) ||
  fail "the installed velmora print failed: $printed"
[ -s "$work/zamek.pdf" ] || fail "the installed velmora print wrote no PDF"

[ "$failures" -eq 0 ] || exit 1
echo "install layout: all checks passed"
