#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the desktop program from the build folder, on FILE when one is given.
# Without a display it runs the program under Xvfb once and saves a screenshot.
set -euo pipefail
build="$1"; file="${2:-}"
app="$build/shell/grinmark"
if [ ! -x "$app" ]; then
  echo "The desktop program was not built ($app missing)." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset), so Grinmark cannot open a" >&2
  echo "window here. Starting it under Xvfb instead and saving a screenshot of it." >&2
  exec bash "$(dirname "$0")/screenshot.sh" "$build" ${file:+"$file"}
fi
if [ -n "$file" ]; then exec "$app" "$file"; else exec "$app"; fi
