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
  # msgfmt, which compiles the translations of the program's messages.
  gettext
  fonts-noto-cjk fonts-arphic-uming fonts-dejavu-core
  # The web engine's sandbox for the page's process.
  bubblewrap xdg-dbus-proxy
  # ./run without a display: a virtual one, a window manager, screenshots.
  xvfb xauth openbox xdotool x11-utils imagemagick
)

# The tests on top: unit tests and benchmarks, the sanitizer and fuzz
# builds, the end-to-end sessions, and the checks of the installed files.
VANTROPE_TEST_PACKAGES=(
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3 procps
  # The self-signed certificate of the hostile-site test's https site.
  openssl
  desktop-file-utils appstream
  sway wtype grim
  at-spi2-core python3-pyatspi dbus
  # The Chinese locale the end-to-end sessions run under (vantrope_add_locales).
  locales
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

# vantrope_add_locales LOCALE...: generates those of the locales (such as
# zh_CN.UTF-8) that the system does not have yet; a fresh system has none.
vantrope_add_locales() {
  local missing=()
  for l in "$@"; do
    local short=${l/.UTF-8/.utf8}
    locale -a 2>/dev/null | grep -qxF "$short" || missing+=("$l")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Generating locales: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  for l in "${missing[@]}"; do
    # Enabled in /etc/locale.gen, so that the system keeps it when it
    # generates its locales again.
    grep -qE "^$l UTF-8" /etc/locale.gen 2>/dev/null ||
      $sudo sed -i "s/^# *$l UTF-8$/$l UTF-8/" /etc/locale.gen
    grep -qE "^$l UTF-8" /etc/locale.gen || echo "$l UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  done
  $sudo locale-gen
}
