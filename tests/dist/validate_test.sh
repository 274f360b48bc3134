#!/usr/bin/env bash
# Runs a validator on a file; fails on what it reports as wrong.
#   validate_test.sh TOOL [ARGS...] FILE
# Exits 77 (skipped) when TOOL is not installed.
set -euo pipefail
command -v "$1" >/dev/null || { echo "$1 is not installed: skipped"; exit 77; }
output=$("$@" 2>&1) || { printf '%s\n' "$output" >&2; exit 1; }
printf '%s\n' "$output"
# desktop-file-validate exits 0 on warnings and hints; only hints may pass.
if grep -E '(^|: )(error|warning): ' <<<"$output" >&2; then exit 1; fi
