#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Night Grill needs.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git python3
  libgtest-dev libgmock-dev googletest libbenchmark-dev valgrind
  nlohmann-json3-dev libsqlite3-dev
  libbullet-dev librecast-dev
  libsdl2-dev libopenal-dev
  libepoxy-dev libgl1-mesa-dev libgl1-mesa-dri libpng-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev
  fonts-noto-core fonts-noto-cjk fonts-comic-neue fonts-dejavu-core
  xvfb xauth
  xdg-utils
)

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    exec sudo -- "$0" "$@"
  fi
  echo "install-deps.sh: installing packages needs root. Run it as root (su -c '$0') or install sudo." >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${PACKAGES[@]}"
