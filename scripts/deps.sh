#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs. Sourced by ./run, which
# installs what building and running need, and by ./test, which adds the
# test tools. Does nothing when everything is present.
set -euo pipefail

# Building the program and running it.
VANTROPE_RUN_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtk-3-dev libwebkit2gtk-4.1-dev libcairo2-dev libpango1.0-dev libfontconfig-dev libglib2.0-dev
  libpng-dev zlib1g-dev
  fonts-noto-cjk fonts-arphic-uming fonts-dejavu-core
  # ./run without a display: a virtual one, a window manager, screenshots.
  xvfb xauth openbox xdotool x11-utils imagemagick
)

# The tests on top: unit tests and benchmarks, the sanitizer and fuzz
# builds, the end-to-end sessions, and the checks of the installed files.
VANTROPE_TEST_PACKAGES=(
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 procps
  desktop-file-utils appstream
  sway wtype grim
  at-spi2-core python3-pyatspi dbus
)

# vantrope_install_deps PACKAGE...: installs those of them that are missing.
vantrope_install_deps() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
