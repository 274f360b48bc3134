#!/usr/bin/env bash
# Formats each manual page as man does for a UTF-8 terminal; any warning of
# groff (a line it cannot break, an unknown macro or escape) fails.
#   man_warnings_test.sh PAGE...
# Exits 77 (skipped) without man.
set -euo pipefail
command -v man >/dev/null || { echo "man is not installed: skipped"; exit 77; }
failures=0
for page in "$@"; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) ||
    { echo "$page: man failed" >&2; failures=1; }
  if [ -n "$warnings" ]; then
    printf '%s: %s\n' "$page" "$warnings" >&2
    failures=1
  fi
done
exit $failures
