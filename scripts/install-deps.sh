#!/usr/bin/env bash
# Installs the Debian 12 packages the game, its tests and its tools need. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libsdl2-dev libepoxy-dev libgl1-mesa-dri
  libpng-dev zlib1g-dev libjpeg62-turbo-dev libvorbis-dev libogg-dev libfreetype-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev libcairo2-dev
  fonts-liberation2
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool openbox imagemagick libxdamage-dev
  desktop-file-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
