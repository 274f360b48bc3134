#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that building, testing and running Grinmark need.
# Only packages not yet installed are passed to apt-get; sudo is used when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libicu-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev libx11-dev
  librsvg2-bin  # rsvg-convert renders the PNG sizes of the icon
  qt6-translations-l10n
  xvfb xauth fonts-noto-cjk fonts-noto-color-emoji
  # Emoji in outline, which printouts (PDF) need: colour emoji print blank.
  fonts-symbola
)
# The formatter the sources are kept in (make format, make format-check).
packages+=(clang-format-14)
# The validators and formatters that the tests of the installed files run.
packages+=(desktop-file-utils appstream bash-completion zsh man-db)
# GNU parallel, which the test of a run spread over processes runs.
packages+=(parallel)
web=0
for option in "$@"; do
  case $option in
    # For `make run` without a display: the screenshot taken under Xvfb.
    --extra) packages+=(imagemagick x11-apps) ;;
    # For `make package`: dpkg-shlibdeps computes the dependencies, file and
    # strip find and shrink the programs, lintian checks the package; git gives
    # the last commit's time, appstream-compose composes the installed metadata.
    --package) packages+=(dpkg-dev file binutils lintian git appstream-compose) ;;
    # For `make web`: Emscripten builds the WebAssembly module, Chromium runs the
    # page's browser test (puppeteer-core from npm, below).
    --web)
      packages+=(emscripten chromium)
      web=1
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The browser test's npm packages, as package-lock.json pins them, with npm
# from Debian where the machine has none.
if [ "$web" -eq 1 ]; then
  if ! command -v npm >/dev/null; then
    $sudo apt-get install -y -q --no-install-recommends nodejs npm
  fi
  tests_web="$(dirname "$0")/../tests/web"
  # node_modules/.installed-lock is the lock file that the last npm ci installed.
  if ! cmp -s "$tests_web/package-lock.json" "$tests_web/node_modules/.installed-lock"; then
    echo "Installing the browser test's npm packages in tests/web"
    (cd "$tests_web" && npm ci --no-audit --no-fund --loglevel=error &&
      cp package-lock.json node_modules/.installed-lock)
  fi
fi
