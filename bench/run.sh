#!/usr/bin/env bash
# Runs every benchmark program of a release build folder, then the batch front end's comparison
# with perl and its runs over many files, then the desktop program's first frame.
#   run.sh BUILD           the full run, the figures to compare
#   run.sh BUILD --smoke   each benchmark once (one iteration of every case), the comparison
#                          at 1 MiB and the many-files runs on a few small files, once: a check that they all still run, not a measurement.
#                          Fails when a program does not exit cleanly or a case reports an
#                          error; without the corpus, the cases that read it report errors and
#                          only a crash fails.
set -euo pipefail
build="${1:?usage: run.sh BUILD [--smoke]}"
smoke=0
case "${2:-}" in
  "") ;;
  --smoke) smoke=1 ;;
  *) echo "usage: run.sh BUILD [--smoke]" >&2; exit 2 ;;
esac
here="$(dirname "$0")"

if [ "$smoke" -eq 0 ]; then
  for b in "$build"/bench/*/bench_*; do
    [ -x "$b" ] || continue
    echo "== $(basename "$b")"
    "$b" --benchmark_counters_tabular=true
  done
  if [ -x "$here/cli/compare_perl.sh" ] && [ -x "$build/cli/grinmark-cli" ]; then
    echo "== grinmark-cli against perl"
    bash "$here/cli/compare_perl.sh" "$build/cli/grinmark-cli"
    echo "== grinmark-cli over many files"
    bash "$here/cli/many_files.sh" "$build/cli/grinmark-cli"
  fi
  if [ -x "$build/bench/shell/first_frame_probe" ]; then
    echo "== the desktop program's first frame against a plain text edit"
    bash "$here/shell/first_frame.sh" "$build"
  fi
  exit 0
fi

# The corpus the programs were built to read.
corpus=$(sed -n 's/^GRINMARK_CORPUS_DIR:[A-Z]*=//p' "$build/CMakeCache.txt" 2>/dev/null || true)
has_corpus=0
[ -n "$corpus" ] && [ -d "$corpus" ] && has_corpus=1
[ "$has_corpus" -eq 1 ] || echo "no corpus at '${corpus}': the cases that read it report errors"

log=$(mktemp "${TMPDIR:-/tmp}/grinmark-bench-smoke.XXXXXX")
trap 'rm -f "$log"' EXIT
failed=()
programs=0
for b in "$build"/bench/*/bench_*; do
  [ -x "$b" ] || continue
  programs=$((programs + 1))
  name=$(basename "$b")
  echo "== $name (smoke)"
  status=0
  # A minimum time below any case's one iteration: every case runs exactly once.
  "$b" --benchmark_min_time=0.000001 --benchmark_color=false >"$log" 2>&1 || status=$?
  cat "$log"
  if [ "$status" -ne 0 ]; then
    failed+=("$name (exit status $status)")
  elif [ "$has_corpus" -eq 1 ] && grep -q 'ERROR OCCURRED' "$log"; then
    failed+=("$name (cases that reported an error: $(grep -c "ERROR OCCURRED" "$log"))")
  fi
done
if [ "$programs" -eq 0 ]; then
  echo "no benchmark programs in $build/bench (configure with -DGRINMARK_BUILD_BENCH=ON)" >&2
  exit 1
fi
if [ -x "$build/cli/grinmark-cli" ] && [ "$has_corpus" -eq 1 ] && command -v perl >/dev/null; then
  echo "== grinmark-cli against perl (smoke)"
  GRINMARK_CORPUS_DIR="$corpus" SIZES=1 RUNS=1 bash "$here/cli/compare_perl.sh" "$build/cli/grinmark-cli" ||
    failed+=("compare_perl.sh (exit status $?)")
else
  echo "== grinmark-cli against perl: skipped (it needs grinmark-cli, the corpus and perl)"
fi
if [ -x "$build/cli/grinmark-cli" ] && [ "$has_corpus" -eq 1 ]; then
  echo "== grinmark-cli over many files (smoke)"
  GRINMARK_CORPUS_DIR="$corpus" FILES=20 BIG=2 BIG_MIB=1 RUNS=1 \
    bash "$here/cli/many_files.sh" "$build/cli/grinmark-cli" || failed+=("many_files.sh (exit status $?)")
else
  echo "== grinmark-cli over many files: skipped (it needs grinmark-cli and the corpus)"
fi
if [ -x "$build/bench/shell/first_frame_probe" ] && [ "$has_corpus" -eq 1 ] && command -v python3 >/dev/null; then
  echo "== the desktop program's first frame (smoke)"
  RUNS=1 bash "$here/shell/first_frame.sh" "$build" || failed+=("first_frame.sh (exit status $?)")
else
  echo "== the desktop program's first frame: skipped (it needs the desktop program's build, the corpus and python3)"
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "benchmark smoke run failed:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "benchmark smoke run: every program ran"
