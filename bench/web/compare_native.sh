#!/usr/bin/env bash
# The page's WebAssembly module (in node) beside grinmark-cli on one processor
# (taskset -c 0, --jobs 1), both smiling SIZE MiB (64 unless set) of the corpus
# novels in UTF-8 with the built-in rules at seed 7, RUNS times each (5 unless
# set), the two taking turns. The module's figure is the CLI's work: its open
# (decode), smile (filters and pass) and download bytes (encode); the CLI's its
# whole run, file to file. What only the page does, the shown text and its
# places, is given beside it. The two results are compared byte for byte
# first. Ranges are fastest to slowest; the ratio takes the fastest runs.
#
# usage: compare_native.sh PATH-TO-GRINMARK-CLI PAGE-DIR   (GRINMARK_CORPUS_DIR,
#                                                           SIZE, RUNS override)
set -euo pipefail
cli="$(realpath "$1")"
page="$(realpath "$2")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
corpus="${GRINMARK_CORPUS_DIR:-$here/../../../shared/corpus}"
size="${SIZE:-64}"
runs="${RUNS:-5}"
ls "$corpus"/utf8/*.utf8.txt >/dev/null 2>&1 || { echo "no UTF-8 corpus in $corpus" >&2; exit 1; }
[ -f "$page/grinmark.wasm" ] || { echo "no module in $page: make web builds it" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# shellcheck source=../cli/make_text.sh
source "$here/../cli/make_text.sh"
make_text $((size << 20)) "$work/prose.txt" "$corpus"/utf8/*.utf8.txt

native() {
  local start end
  start=$(date +%s.%N)
  taskset -c 0 "$cli" smile --seed 7 --jobs 1 -o "$work/native.txt" "$work/prose.txt"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}
module() {
  taskset -c 0 node "$here/module_smile.mjs" "$page" "$work/prose.txt" 7 "$work/module.txt"
}

module >/dev/null
native >/dev/null
cmp "$work/native.txt" "$work/module.txt" || { echo "the module's result differs from grinmark-cli's" >&2; exit 1; }

native_times=()
module_totals=()
module_parts=()
module_shows=()
for ((i = 0; i < runs; ++i)); do
  native_times+=("$(native)")
  line=$(module)
  read -r total open smile write show <<<"$line"
  module_totals+=("$total")
  module_parts+=("$open/$smile/$write")
  module_shows+=("$show")
done
range() { printf '%s\n' "$@" | sort -g | sed -n '1p;$p' | paste -sd' ' | awk '{printf "%.2f-%.2f s", $1, $2}'; }
fastest() { printf '%s\n' "$@" | sort -g | head -1; }
echo "$(stat -c %s "$work/prose.txt") bytes of UTF-8 prose, built-in rules, seed 7, $runs runs each, one processor"
echo "grinmark-cli --jobs 1:  $(range "${native_times[@]}")"
echo "module (node):          $(range "${module_totals[@]}")"
echo "  open/smile/write of each run: ${module_parts[*]}"
echo "the page's shown text and places: $(range "${module_shows[@]}")"
awk -v m="$(fastest "${module_totals[@]}")" -v n="$(fastest "${native_times[@]}")" \
  'BEGIN { printf "module / native (fastest runs): %.2f\n", m / n }'
