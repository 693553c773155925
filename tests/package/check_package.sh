#!/usr/bin/env bash
# Builds the Debian package from this checkout and checks it as a user and a
# distribution would: lintian finds no error; `apt-get install ./vantrope_*.deb`
# installs it with what it depends on; the installed program prints its
# version, its desktop entry and metadata pass their validators, and it
# starts on a virtual display and looks a name up at a local site.
#
# Meant for a fresh Debian 12 root, from the project's root:
#   ../shared/tools/fresh-debian.sh tests/package/check_package.sh
# Installs what it needs (as root, or with sudo). The package is built in a
# copy of the tree under /tmp, since dpkg-buildpackage writes beside it.
set -euo pipefail
cd "$(dirname "$0")/../.."
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
step() { echo; echo "== $*"; }

step "tools and build dependencies"
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends build-essential dpkg-dev lintian \
  desktop-file-utils appstream xvfb xauth openbox xdotool x11-utils imagemagick python3 >/dev/null
build_depends=$(sed -n '/^Build-Depends:/,/^[A-Z]/p' debian/control | sed '$d;s/^Build-Depends://' | tr -d '\n')
$sudo apt-get satisfy -y -qq --no-install-recommends "$build_depends" >/dev/null

step "one version"
version=$(sed -n 's/^project(vantrope VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
package_version=$(dpkg-parsechangelog -S Version)
echo "CMakeLists.txt: $version, debian/changelog: $package_version"
[[ $package_version == "$version-"* ]] || { echo "FAIL debian/changelog is not of version $version"; exit 1; }

step "dpkg-buildpackage -b -us -uc"
work=$(mktemp -d /tmp/vantrope-package.XXXXXX)
chmod 755 "$work"  # apt reads the .deb as its own user
mkdir "$work/vantrope-$version"
tar --exclude='./build*' --exclude=./.git -cf - . | tar -C "$work/vantrope-$version" -xf -
(cd "$work/vantrope-$version" && dpkg-buildpackage -b -us -uc) >"$work/build.log" 2>&1 ||
  { tail -40 "$work/build.log"; echo "FAIL the package did not build"; exit 1; }
arch=$(dpkg --print-architecture)
deb=vantrope_${package_version}_$arch.deb
[ -f "$work/$deb" ] || { ls "$work"; echo "FAIL no $deb"; exit 1; }
echo "built $deb"
dpkg-deb --field "$work/$deb" Depends
# The web engine's sandbox, which the installed program is checked in below.
for need in bubblewrap xdg-dbus-proxy; do
  dpkg-deb --field "$work/$deb" Depends | grep -qw "$need" || { echo "FAIL the package does not depend on $need"; exit 1; }
done

step "lintian"
lintian --fail-on error --display-info "$work"/vantrope_*.changes && echo "lintian: no error"

step "apt-get install ./$deb"
(cd "$work" && $sudo apt-get install -y -qq "./$deb" >/dev/null)
dpkg -L vantrope | grep -E 'bin/|\.desktop|metainfo|man1|scalable|\.mo$' 

step "the installed program"
got=$(vantrope --version)
[ "$got" = "vantrope $version" ] || { echo "FAIL vantrope --version printed '$got'"; exit 1; }
echo "vantrope --version: $got"
# The Chinese catalogue, under a locale every system has.
got=$(LANGUAGE=zh_CN LC_ALL=C.UTF-8 vantrope --site=gopher://x 2>&1) || true
[[ $got == *"只允许 http 和 https"* ]] || { echo "FAIL no Chinese message: $got"; exit 1; }
echo "in Chinese: $got"
desktop-file-validate /usr/share/applications/io.github.vantrope.vantrope.desktop && echo "desktop-file-validate: clean"
appstreamcli validate --pedantic --no-net /usr/share/metainfo/io.github.vantrope.vantrope.metainfo.xml
python3 tests/package/lookup_installed.py --program /usr/bin/vantrope --out "$work/screens"

echo
echo "The package builds, installs and runs."
