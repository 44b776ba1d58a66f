#!/usr/bin/env bash
# Installs every Debian package the client, its tests and its benchmarks need.
set -euo pipefail
PACKAGES=(
  build-essential cmake pkg-config ninja-build
  clang libclang-rt-dev clang-format
  libsdl1.2-dev libsdl-gfx1.2-dev
  libgl1-mesa-dev libglu1-mesa-dev libgl1-mesa-dri
  gettext libgmp-dev libx11-dev
  libsecret-1-dev libsecret-tools gnome-keyring dbus dbus-x11 libglib2.0-bin
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xclip x11-apps x11-utils xdotool imagemagick
  python3 console-setup-linux
)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
