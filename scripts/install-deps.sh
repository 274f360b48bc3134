#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Grinmark need.
# Only packages not yet installed are passed to apt-get; sudo is used when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libicu-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libx11-dev
  qt6-translations-l10n
  xvfb xauth fonts-noto-cjk fonts-noto-color-emoji
)
# For `make run` without a display: the screenshot taken under Xvfb.
if [ "${1:-}" = "--extra" ]; then
  packages+=(imagemagick x11-apps)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
