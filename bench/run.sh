#!/usr/bin/env bash
# Runs every benchmark program of a release build folder, then the batch front end's comparison.
set -euo pipefail
build="$1"
for b in "$build"/bench/*/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
if [ -x bench/cli/compare_perl.sh ] && [ -x "$build/cli/grinmark-cli" ]; then
  echo "== grinmark-cli against perl"
  bash bench/cli/compare_perl.sh "$build/cli/grinmark-cli"
fi
