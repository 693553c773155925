#!/usr/bin/env bash
# A build of the program alone brings its catalogues: a fresh build tree
# without the tests is asked (nothing compiled) for the commands that
# building the vantrope target runs, and they must compile every
# language's .mo.
#
#   check_program_catalogues.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$source" -B "$work" -G Ninja -DBUILD_TESTING=OFF >"$work/configure.log" 2>&1 || {
  cat "$work/configure.log"
  exit 1
}
ninja -C "$work" -t commands vantrope >"$work/plan"
failures=0
while read -r lang; do
  [[ -z $lang || $lang == \#* ]] && continue
  if grep -q "locale/$lang/LC_MESSAGES/vantrope.mo" "$work/plan"; then
    echo "ok  building vantrope compiles the $lang messages"
  else
    echo "FAIL building vantrope alone leaves out the $lang messages"
    failures=$((failures + 1))
  fi
done <"$source/po/LINGUAS"
exit $((failures > 0))
