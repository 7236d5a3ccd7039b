#!/usr/bin/env bash
# Installs everything Korveld needs to build, run and test on Debian 12.
set -euo pipefail
PKGS=(
  g++ cmake ninja-build pkg-config make
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev qt6-translations-l10n
  libhidapi-dev libudev-dev libbluetooth-dev
  fonts-noto-cjk fonts-dejavu-core
  xvfb openbox x11-utils qt6-qpa-plugins qt6-image-formats-plugins
  clang libclang-rt-14-dev
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
