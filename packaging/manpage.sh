#!/usr/bin/env bash
# Writes one manual page, compressed, with help2man from a program's --help and --version.
# Usage: manpage.sh PROGRAM PAGE SUMMARY INCLUDE OUT.gz [commands]
#   PAGE     the page's name, the name the program is installed under ("velmora-player")
#   SUMMARY  the NAME line's text (UTF-8: it reaches whatis and `man -k` as written)
#   INCLUDE  help2man's include file: the sections EXIT STATUS, FILES and SEE ALSO
#   commands adds a section COMMANDS with each command's own --help (for velmora)
# The page turns hyphenation off: groff's patterns are English and would break Polish words.
set -euo pipefail
program=$1 page=$2 summary=$3 include=$4 out=$5 commands=${6:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen

# Text for groff, kept as written: backslashes escaped, no line read as a request.
roff() { sed -e 's/\\/\\e/g' -e 's/^[.'"'"']/\\\&&/' -e 's/-/\\-/g'; }

{
  printf '[NAME]\n%s \\- %s\n' "$page" "$summary"
  if [ "$commands" = commands ]; then
    printf '[COMMANDS]\n'
    for c in $("$program" --help | awk '/^  [a-z]/ {print $1}'); do
      printf '.SS "%s %s"\n.nf\n' "$(basename "$program")" "$c"
      "$program" "$c" --help | roff
      printf '.fi\n'
    done
  fi
  cat "$include"
} >"$work/include.h2m"

help2man --no-info --no-discard-stderr --locale=C.UTF-8 --section=1 \
  --include="$work/include.h2m" --output="$work/page.1" "$program"
title=$(tr '[:lower:]' '[:upper:]' <<<"$page")
# The usage names the program as installed ("player" is installed as velmora-player).
sed -i -e "s/^\.TH [^ ]* /.TH $title /" -e '/^\.TH /a .nh\n.ad l' \
  -e "s/^Użycie: $(basename "$program") /Użycie: $page /" "$work/page.1"
gzip -9nc "$work/page.1" >"$out"
