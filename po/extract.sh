#!/usr/bin/env bash
# Writes the template of the program's messages: every string passed to
# Translate() or TranslateFormat() in the program's sources.
#
#   po/extract.sh OUTPUT.pot
set -euo pipefail
out=$(realpath -m "$1")
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(vantrope VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mapfile -t sources < <(grep -rlE '\bTranslate(Format)?\(' app kit platform --include='*.cpp' --include='*.h' | sort)
xgettext --language=C++ --from-code=UTF-8 --keyword=Translate --keyword=TranslateFormat \
  --add-comments=TRANSLATORS: --sort-by-file --copyright-holder="The Vantrope authors" --package-name=vantrope --package-version="$version" \
  --msgid-bugs-address=https://github.com/vantrope/vantrope/issues --output="$out" "${sources[@]}"
