#!/usr/bin/env bash
# The catalogues keep up with the sources: po/vantrope.pot has every
# message the sources pass to Translate() or TranslateFormat(), and every
# language in po/LINGUAS translates each of them (none missing or fuzzy).
#
#   check_catalogues.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

"$source/po/extract.sh" "$work/fresh.pot"
if msgcmp --use-untranslated "$source/po/vantrope.pot" "$work/fresh.pot" 2>"$work/out"; then
  echo "ok  po/vantrope.pot has every message"
else
  echo "FAIL po/vantrope.pot is behind the sources (cmake --build build --target pot):"
  cat "$work/out"
  failures=$((failures + 1))
fi
while read -r lang; do
  [[ -z $lang || $lang == \#* ]] && continue
  if msgcmp "$source/po/$lang.po" "$work/fresh.pot" 2>"$work/out"; then
    echo "ok  po/$lang.po translates every message"
  else
    echo "FAIL po/$lang.po lacks translations (msgmerge --update po/$lang.po po/vantrope.pot, then translate):"
    cat "$work/out"
    failures=$((failures + 1))
  fi
done <"$source/po/LINGUAS"
[ $failures -eq 0 ]
