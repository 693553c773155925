#!/usr/bin/env bash
# Installs a build into a temporary tree as a package would and checks what
# lands there: every file in its place, the desktop entry and the AppStream
# metadata pass their validators with nothing to say, the metadata, the
# man page and debian/changelog carry the build's version, and the program
# finds its translations wherever the tree is put.
#
#   check_install.sh BUILD_DIR SOURCE_DIR VERSION APP_ID
#
# appstreamcli runs with --no-net: the screenshots and links are on the
# project's web site, which a test run need not reach.
set -euo pipefail
build=$1 source=$2 version=$3 id=$4
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
ok() { echo "ok  $*"; }

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
share=$dest/usr/share
for f in usr/bin/vantrope usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
         usr/share/man/man1/vantrope.1 usr/share/icons/hicolor/scalable/apps/$id.svg \
         usr/share/locale/zh_CN/LC_MESSAGES/vantrope.mo; do
  [ -f "$dest/$f" ] || fail "$f is not installed"
done
for size in 16 24 32 48 64 72 96 128 256; do
  # Beside each icon, the same drawn at twice the pixels for doubled screens.
  for scale in 1 2; do
    folder=${size}x${size} pixels=$((size * scale))
    [ "$scale" = 1 ] || folder+=@$scale
    icon=$share/icons/hicolor/$folder/apps/$id.png
    if [ ! -f "$icon" ]; then
      fail "the $folder icon is not installed"
    else
      got=$(identify -format '%wx%h' "$icon")
      [ "$got" = "${pixels}x${pixels}" ] || fail "the $folder icon is $got"
    fi
  done
done
ok "the program, desktop entry, metadata, man page, icons and translations are installed"

# Installed under DESTDIR, away from its prefix: the program still finds
# its catalogue beside it. LANGUAGE works under C.UTF-8, which every
# system has.
out=$(LANGUAGE=zh_CN LC_ALL=C.UTF-8 "$dest/usr/bin/vantrope" --site=gopher://x 2>&1) || true
if [[ $out == *"只允许 http 和 https"* ]]; then
  ok "the moved install speaks Chinese from its own catalogue"
else
  fail "no Chinese message from the moved install: $out"
fi

if out=$(desktop-file-validate "$share/applications/$id.desktop" 2>&1) && [ -z "$out" ]; then
  ok "desktop-file-validate has nothing to say"
else
  fail "desktop-file-validate: $out"
fi
out=$(appstreamcli validate-tree --pedantic --no-net "$dest" 2>&1) || true
if grep -q "Validation was successful\.$" <<<"$out" && ! grep -qE '^[EWIP]: ' <<<"$out"; then
  ok "appstreamcli validate-tree --pedantic has nothing to say"
else
  fail "appstreamcli validate-tree --pedantic: $out"
fi

grep -q "<release version=\"$version\"" "$share/metainfo/$id.metainfo.xml" || fail "the metadata has no $version release"
grep -q "^\.TH VANTROPE 1 .*\"vantrope $version\"" "$share/man/man1/vantrope.1" || fail "the man page is not of $version"
changelog=$(head -1 "$source/debian/changelog")
[[ $changelog == "vantrope ($version-"* ]] || fail "debian/changelog is not of $version: $changelog"
ok "the metadata, man page and debian/changelog are of version $version"

[ $failures -eq 0 ]
