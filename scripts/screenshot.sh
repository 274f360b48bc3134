#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the desktop program under Xvfb on a Japanese text and saves a
# screenshot of its window, with settings kept in a temporary home folder.
#   scripts/screenshot.sh BUILD [FILE] [OUT.png]
set -euo pipefail
build="${1:?usage: scripts/screenshot.sh BUILD [FILE] [OUT.png]}"
here="$(cd "$(dirname "$0")/.." && pwd)"
file="${2:-$here/../shared/corpus/sjis/127_rashomon.txt}"
out="${3:-$build/grinmark-screenshot.png}"
app="$build/shell/grinmark"
[ -x "$app" ] || { echo "The desktop program was not built ($app missing)." >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run is missing (package xvfb)." >&2; exit 1; }
if ! command -v import >/dev/null && ! command -v xwd >/dev/null; then
  echo "Neither import (imagemagick) nor xwd (x11-apps) is installed." >&2; exit 1
fi

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb

xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
  app="$1"; file="$2"; out="$3"
  "$app" "$file" & pid=$!
  sleep "${GRINMARK_SHOT_DELAY:-4}"
  if command -v import >/dev/null; then
    import -window root "$out"
  else
    xwd -root -silent | convert xwd:- "$out"
  fi
  # The window alone, without the empty screen around it.
  convert "$out" -trim +repage "$out" 2>/dev/null || true
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
' _ "$app" "$file" "$out"
echo "Screenshot: $out"
