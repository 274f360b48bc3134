#!/usr/bin/env bash
# Starts the desktop program from the build folder, on FILE when one is given.
set -euo pipefail
build="$1"; file="${2:-}"
app="$build/shell/grinmark"
if [ ! -x "$app" ]; then
  echo "The desktop program was not built ($app missing)." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Grinmark under Xvfb is possible with: xvfb-run -a $app ${file}" >&2
  exit 1
fi
if [ -n "$file" ]; then exec "$app" "$file"; else exec "$app"; fi
